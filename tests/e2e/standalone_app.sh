#!/usr/bin/env bash
# The stand-alone app end to end: a real JACK server (dummy backend), a real X
# server, real mouse and keyboard input on the instrument's own editor, the
# recorded output, and the wrapper's own settings file and the preset files on
# disk.
#
#   standalone_app.sh <path to the KV6 binary>
#
# Screenshots, the recorded output, logs and the saved state blocks go to
# $E2E_OUTPUT_DIR (default: ./standalone_app under the current directory).
# Prints one PASS or FAIL line per check and exits non-zero on any failure.

set -u -o pipefail

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 <path to the KV6 binary>" >&2
    exit 2
fi

for tool in jackd jack_lsp jack_rec Xvfb xdotool import python3 timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is not installed (run scripts/setup)"
        exit 1
    fi
done

app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${E2E_OUTPUT_DIR:-$PWD/standalone_app}"
rm -rf "$out"
mkdir -p "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/kv6-e2e.XXXXXX")"
home="$work/home"
settings="$home/.config/KV6.settings"
data="$home/.config/Veltrane Data/KV6"

app_pid="" rec_pid="" xvfb_pid="" jackd_pid=""
failures=0

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
info() { echo "INFO: $*"; }

now_ms() { date +%s%3N; }

# Polls a command until it succeeds or the deadline (seconds) passes.
wait_for() {
    local seconds="$1"; shift
    local deadline=$(( $(now_ms) + seconds * 1000 ))
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# A child that has exited stays a zombie until it is reaped, and kill -0
# still succeeds on a zombie: read the process state instead.
alive() {
    local state
    [ -n "$1" ] || return 1
    state="$(sed -n 's/^.*) \([A-Za-z]\).*$/\1/p' "/proc/$1/stat" 2>/dev/null)" || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
gone() { ! alive "$1"; }

# Ends one of our own children, politely first.
stop() {
    local pid="$1"
    [ -n "$pid" ] || return 0
    if alive "$pid"; then
        kill -TERM "$pid" 2>/dev/null
        wait_for 5 gone "$pid" || kill -KILL "$pid" 2>/dev/null
        wait_for 5 gone "$pid"
    fi
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    trap - EXIT INT TERM HUP
    stop "$rec_pid"
    stop "$app_pid"
    stop "$xvfb_pid"
    stop "$jackd_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

x() { timeout 10 xdotool "$@" 2>/dev/null; }
jlsp() { timeout 5 jack_lsp "$@" 2>/dev/null; }

# First visible window whose name matches the whole of $1.
find_window() { x search --onlyvisible --name "^$1\$" | head -n 1; }
has_window() { [ -n "$(find_window "$1")" ]; }
no_window() { ! has_window "$1"; }
geometry() { x getwindowgeometry --shell "$1"; }

has_port() { jlsp | grep -qx "$1"; }
connected() { jlsp -c "$1" | grep -q "^[[:space:]]\+$2\$"; }
app_ports_up() {
    connected KV6:out_1 system:playback_1 && connected KV6:out_2 system:playback_2
}

screenshot() { timeout 10 import -window root "$out/$1.png" 2>>"$out/import.log"; }

# Runs a check in the helper below and counts the FAIL lines it prints; a
# helper that fails without saying so counts as one failure.
py_check() {
    local output status fails
    output="$(python3 "$work/check.py" "$@" 2>&1)"
    status=$?
    [ -n "$output" ] && echo "$output"
    fails=$(grep -c '^FAIL' <<<"$output")
    [ "$status" -ne 0 ] && [ "$fails" -eq 0 ] && fails=1 && echo "FAIL: check helper '$1' (status $status)"
    failures=$((failures + fails))
}

launch() {
    env -u XDG_CONFIG_HOME HOME="$home" "$app" </dev/null >"$out/app-$1.log" 2>&1 &
    app_pid=$!
}

finish() {
    if [ "$failures" -eq 0 ]; then
        echo "standalone_app: all checks passed"
        exit 0
    fi
    echo "standalone_app: $failures check(s) failed; see $out"
    exit 1
}

# Launches the app and waits for its window, without which nothing else in
# the run can be driven.
window_or_exit() { has_window KV6 || gone "$app_pid"; }
start_run() {
    launch "$1"
    wait_for 15 window_or_exit
    if has_window KV6; then
        pass "run $1: the window opens"
        return 0
    fi
    if gone "$app_pid"; then
        fail "run $1: the window opens (the app exited; see $out/app-$1.log)"
    else
        fail "run $1: the window opens (none after 15 s)"
    fi
    finish
}

# Waits for the app to exit and checks its status; one still running at the
# deadline is ended and counts as a failure.
check_exit() {
    local what="$1" status
    if wait_for 10 gone "$app_pid"; then
        wait "$app_pid"
        status=$?
    else
        stop "$app_pid"
        status="still running after 10 s"
    fi
    app_pid=""
    if [ "$status" = 0 ]; then pass "$what quits with status 0"; else fail "$what quits with status 0 ($status)"; fi
}

# Clicks the close button at the right end of the title bar, which the app
# draws itself. The title bar is 26 pixels high and starts below the window's
# border (1 pixel, 4 when resizable); the buttons are as high as the bar less
# that border and 1.2 times as wide, the close button against the right
# border: 30 x 25 (or 26 x 22), so this point is inside it either way.
click_close_button() {
    local window WINDOW WIDTH=0 HEIGHT=0 X Y SCREEN
    window="$(find_window KV6)"
    [ -n "$window" ] || return 1
    eval "$(geometry "$window")"
    x mousemove --window "$window" $((WIDTH - 16)) 13 click 1
}

# The editor sits below the title bar, inside a one-pixel border; xdotool
# takes positions relative to the window.
editor_x() { echo $(( $1 + 1 )); }
editor_y() { echo $(( $1 + 27 )); }
# Moves the mouse to a point of the editor.
to_editor() { x mousemove --window "$(find_window KV6)" "$(editor_x "$1")" "$(editor_y "$2")"; }
# Drags vertically from a point of the editor in steps of 10 pixels (negative: up).
drag_editor() {
    local ex="$1" ey="$2" dy="$3" step=10 moved=0
    [ "$dy" -lt 0 ] && step=-10
    to_editor "$ex" "$ey"
    x mousedown 1
    while [ "$moved" -ne "$dy" ]; do
        x mousemove_relative -- 0 "$step"
        moved=$((moved + step))
    done
    x mouseup 1
}

# Frames on disk of a recording in progress: jack_rec writes 16-bit stereo
# after a 44-byte header, within a period of the server's clock.
recorded_frames() { echo $(( ($(stat -c %s "$1" 2>/dev/null || echo 44) - 44) / 4 )); }
start_recording() {
    timeout 20 jack_rec -f "$1" -d "$2" -b 16 KV6:out_1 KV6:out_2 </dev/null >>"$out/jack_rec.log" 2>&1 &
    rec_pid=$!
}
recording_reaches() { [ "$(recorded_frames "$1")" -ge "$2" ]; }
finish_recording() {
    if wait_for 15 gone "$rec_pid"; then
        wait "$rec_pid"
        rec_pid=""
        return 0
    fi
    stop "$rec_pid"
    rec_pid=""
    return 1
}

# Saves through the preset bar's "save" dialog, typing a name.
save_through_dialog() {
    local dialog
    to_editor 387 81
    x click 1
    wait_for 5 has_window 'Name a tvp file' || return 1
    dialog="$(find_window 'Name a tvp file')"
    # The file name box sits above the buttons at the dialog's foot.
    x mousemove --window "$dialog" 300 437 click 1
    x type --delay 20 "$1"
    x key Return
    wait_for 5 no_window 'Name a tvp file'
}

# Picks entry $1 (from 1) of the preset list; its items are 25 pixels high.
pick_preset_entry() {
    local menu
    to_editor 239 56
    x click 1
    wait_for 3 has_window menu || return 1
    menu="$(find_window menu)"
    sleep 0.4
    x mousemove --window "$menu" 40 $(( 13 + 25 * ($1 - 1) )) click 1
    wait_for 3 no_window menu
}

# A preset file that does not load, picked from the preset bar's list, brings
# up the message box "preset file not loaded" (the platform's message box is
# the look-and-feel's alert window here); it is kept as a screenshot and closed
# with its "OK" button, and the app goes on.
preset_not_loaded_round() {
    local run="$1" box WIDTH=0 HEIGHT=0 attempt
    # Right after a dialog closes, the first click may reach the window before
    # it takes input again: a pick that opened nothing is tried again.
    for attempt in 1 2 3; do
        if pick_preset_entry 1 && wait_for 5 has_window message; then
            break
        fi
        has_window menu && x key Escape
        sleep 0.5
    done
    if ! has_window message; then
        screenshot "run$run-preset-not-loaded-missing"
        fail "run $run: a preset file that does not load brings up \"preset file not loaded\""
        return
    fi
    pass "run $run: a preset file that does not load brings up \"preset file not loaded\""
    settled_screenshot "run$run-preset-not-loaded"
    # "OK" is centred; its top is at 0.95 of the box's height before the box
    # grew by 50, and it is 40 pixels high.
    box="$(find_window message)"
    eval "$(geometry "$box")"
    x mousemove --window "$box" $((WIDTH / 2)) $(( (HEIGHT - 50) * 95 / 100 + 20 )) click 1
    if wait_for 5 no_window message; then
        pass "run $run: the message box's \"OK\" button closes it"
    else
        fail "run $run: the message box's \"OK\" button closes it"
    fi
    if alive "$app_pid"; then
        pass "run $run: the app stays up after the failed load"
    else
        fail "run $run: the app stays up after the failed load"
    fi
}

# CPU seconds the process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

open_audio_settings() {
    local window menu attempt
    window="$(find_window KV6)"
    [ -n "$window" ] || return 1
    for attempt in 1 2 3; do
        x mousemove --window "$window" 28 13 click 1
        wait_for 3 has_window menu || continue
        menu="$(find_window menu)"
        # The menu ignores a button release in its first quarter second.
        sleep 0.4
        x mousemove --window "$menu" 40 12 click 1
        wait_for 3 has_window 'Audio/MIDI Settings' && return 0
    done
    return 1
}

# "Test" sits at the right end of the output device row.
click_test_button() {
    local dialog WINDOW WIDTH=0 HEIGHT=0 X Y SCREEN
    dialog="$(find_window 'Audio/MIDI Settings')"
    [ -n "$dialog" ] || return 1
    eval "$(geometry "$dialog")"
    x mousemove --window "$dialog" $((WIDTH - 50)) 68 click 1
}

# Takes a screenshot once the screen has stopped changing, so that a window
# just mapped is kept painted.
settled_screenshot() {
    local name="$1" previous="$work/settle-a.png" current="$work/settle-b.png"
    screenshot_same() {
        timeout 10 import -window root "$current" 2>>"$out/import.log" || return 1
        if [ -s "$previous" ] && cmp -s <(tail -c +100 "$previous") <(tail -c +100 "$current"); then
            return 0
        fi
        mv "$current" "$previous"
        return 1
    }
    rm -f "$previous" "$current"
    wait_for 5 screenshot_same
    mv "$current" "$out/$name.png" 2>/dev/null || mv "$previous" "$out/$name.png"
}

# The window's "Options" menu and its "Audio/MIDI Settings" dialog, both
# drawn by the installed look-and-feel's menu and widget drawing, kept as
# screenshots; Escape closes the dialog.
settings_dialog_round() {
    local run="$1" window menu
    window="$(find_window KV6)"
    x mousemove --window "$window" 28 13 click 1
    if ! wait_for 3 has_window menu; then
        fail "run $run: the \"Options\" menu opens"
        return
    fi
    pass "run $run: the \"Options\" menu opens"
    settled_screenshot "run$run-options-menu"
    menu="$(find_window menu)"
    # The menu ignores a button release in its first quarter second.
    sleep 0.4
    x mousemove --window "$menu" 40 12 click 1
    if ! wait_for 3 has_window 'Audio/MIDI Settings'; then
        fail "run $run: its first item opens the \"Audio/MIDI Settings\" dialog"
        return
    fi
    pass "run $run: its first item opens the \"Audio/MIDI Settings\" dialog"
    settled_screenshot "run$run-audio-midi-settings"
    # A real key press at the focused dialog: a synthetic one sent to the
    # window (key --window) closes it too, but leaves the app ignoring clicks.
    x windowfocus "$(find_window 'Audio/MIDI Settings')"
    x key Escape
    if wait_for 5 no_window 'Audio/MIDI Settings'; then
        pass "run $run: Escape closes the \"Audio/MIDI Settings\" dialog"
    else
        fail "run $run: Escape closes the \"Audio/MIDI Settings\" dialog"
    fi
}

cat >"$work/check.py" <<'PYTHON'
import struct
import sys
import wave
import xml.etree.ElementTree as ET

# The framework's own base64 form: "<size>.<chars>", six bits per character,
# least significant bits first, with its own alphabet.
ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
HEADER = '<?xml version="1.0" encoding="UTF-8"?> '
failed = False


def report(ok, what):
    global failed
    print(("PASS: " if ok else "FAIL: ") + what)
    failed = failed or not ok
    return ok


def decode_juce_base64(text):
    size_text, dot, chars = text.partition(".")
    if not dot or not size_text.isdigit():
        raise ValueError("no size prefix")
    size = int(size_text)
    if len(chars) != (size * 8 + 5) // 6:
        raise ValueError("%d characters for %d bytes" % (len(chars), size))
    bits = 0
    for i, c in enumerate(chars):
        value = ALPHABET.find(c)
        if value < 0:
            raise ValueError("character %r outside the alphabet" % c)
        bits |= value << (6 * i)
    return (bits & ((1 << (8 * size)) - 1)).to_bytes(size, "little")


def encode_juce_base64(data):
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return "%d." % len(data) + "".join(ALPHABET[(bits >> (6 * i)) & 63] for i in range(count))


def read_settings(path):
    values = {}
    for value in ET.parse(path).getroot().iter("VALUE"):
        children = list(value)
        values[value.get("name")] = children[0] if children else value.get("val")
    return values


def parse_block(block):
    """The XML root of a state block, or raises with the reason."""
    if block[:4] != b"VC2!":
        raise ValueError("magic is %r" % block[:4])
    (length,) = struct.unpack_from("<i", block, 4)
    if length != len(block) - 9 or block[-1:] != b"\0":
        raise ValueError("length field %d for a block of %d bytes" % (length, len(block)))
    return ET.fromstring(block[8:8 + length])


def parameters(root):
    return {p.get("id"): float(p.get("value")) for p in root.findall("PARAM")}


def saved_state(settings_path, dump_path):
    """Checks the saved state block's form; returns its XML root or None."""
    text = read_settings(settings_path).get("filterState")
    if not report(isinstance(text, str) and text != "", "settings hold a \"filterState\""):
        return None
    try:
        block = decode_juce_base64(text)
    except ValueError as e:
        report(False, "\"filterState\" decodes from the framework's base64 form (%s)" % e)
        return None
    with open(dump_path, "wb") as f:
        f.write(block)
    try:
        root = parse_block(block)
    except (ValueError, ET.ParseError) as e:
        report(False, "the state block is \"VC2!\", length, XML, zero byte (%s)" % e)
        return None
    report(True, "the state block is \"VC2!\", length, XML, zero byte (%d bytes)" % len(block))
    ids = [p.get("id") for p in root.findall("PARAM")]
    program = root.findall("PROGRAM")
    report(root.tag == "Tavrelin" and len(ids) == 45 and len(set(ids)) == 45
           and len(program) == 1 and list(root)[-1] is program[0],
           "root \"Tavrelin\" holds 45 distinct PARAM and a last PROGRAM (root %s, %d PARAM, %d PROGRAM)"
           % (root.tag, len(ids), len(program)))
    return root


def cmd_audio(wav_path, idle_seconds):
    with wave.open(wav_path) as w:
        rate, channels, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        frames = w.readframes(w.getnframes())
    if not report(rate == 48000 and channels == 2 and width == 2,
                  "recorded 48 kHz stereo from the app's outputs (%d Hz, %d channels)" % (rate, channels)):
        return
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    idle = int(float(idle_seconds) * rate)
    for channel in range(2):
        x = [s / 32768.0 for s in samples[channel::2]]
        name = "out_%d" % (channel + 1)
        loudest_idle = max((abs(v) for v in x[:idle]), default=1.0)
        report(len(x) > idle and loudest_idle < 1e-3,
               "%s is silent while no note plays (peak %.5f over %s s)" % (name, loudest_idle, idle_seconds))
        # The device manager's test tone: 440 Hz at 0.5, one second long,
        # mixed into every output after the wrapper's callback has run.
        loud = [i for i, v in enumerate(x) if abs(v) >= 0.01]
        if not report(len(loud) > 0, "%s carries the test tone" % name):
            continue
        start, end = loud[0], loud[-1]
        seconds = (end - start) / rate
        rises = sum(1 for i in range(start, end) if x[i] < 0.0 <= x[i + 1])
        frequency = rises / seconds if seconds > 0 else 0.0
        peak = max(abs(v) for v in x[start:end + 1])
        # A machine too busy for the non-realtime server drops or repeats
        # whole cycles, which changes the length a little but not the pitch.
        report(0.8 <= seconds <= 1.2 and abs(frequency - 440.0) <= 10.0 and 0.45 <= peak <= 0.55,
               "%s test tone plays through: %.3f s, %.1f Hz, peak %.3f (want ~1 s, 440 Hz, 0.5)"
               % (name, seconds, frequency, peak))


def cmd_after_quit(settings_path):
    values = read_settings(settings_path)
    setup = values.get("audioSetup")
    report(setup is not None and not isinstance(setup, str) and setup.tag == "DEVICESETUP"
           and setup.get("deviceType") == "JACK" and setup.get("audioOutputDeviceName") == "system",
           "settings rewritten at exit keep the JACK device set-up")
    report(values.get("windowX") is not None and values.get("windowY") is not None,
           "settings rewritten at exit hold the window position")
    print("INFO: \"filterState\" %s after SIGINT"
          % ("present" if "filterState" in values else "absent (the framework quits without saving it)"))


def cmd_saved(settings_path, dump_path, edited_id, default_value, name):
    root = saved_state(settings_path, dump_path)
    if root is None:
        return
    value = parameters(root).get(edited_id)
    report(value is not None and value != float(default_value) and 0.2 <= value <= 0.8,
           "dragging the \"%s\" knob reached the saved state (%s, default %s)"
           % (edited_id, value, default_value))
    names = [p.get("NAME") for p in root.findall("PROGRAM")]
    report(names == [name], "the saved state carries the preset name %r (%s)" % (name, names))


def cmd_modify(settings_path, param_id, value, name):
    tree = ET.parse(settings_path)
    entry = next(v for v in tree.getroot().iter("VALUE") if v.get("name") == "filterState")
    root = parse_block(decode_juce_base64(entry.get("val")))
    next(p for p in root.findall("PARAM") if p.get("id") == param_id).set("value", value)
    root.find("PROGRAM").set("NAME", name)
    text = (HEADER + ET.tostring(root, encoding="unicode")).encode("utf-8")
    block = b"VC2!" + struct.pack("<i", len(text)) + text + b"\0"
    entry.set("val", encode_juce_base64(block))
    tree.write(settings_path, encoding="UTF-8", xml_declaration=True)


def cmd_restored(settings_path, dump_path, reference_path, param_id, value, name):
    root = saved_state(settings_path, dump_path)
    if root is None:
        return
    with open(reference_path, "rb") as f:
        expected = parameters(parse_block(f.read()))
    expected[param_id] = float(value)
    actual = parameters(root)
    differing = sorted(k for k in set(expected) | set(actual) if expected.get(k) != actual.get(k))
    report(not differing,
           "a restart restores every parameter, \"%s\" = %s included (differing: %s)"
           % (param_id, value, ", ".join("%s %s/%s" % (k, actual.get(k), expected.get(k)) for k in differing) or "none"))
    names = [p.get("NAME") for p in root.findall("PROGRAM")]
    report(names == [name], "a restart restores the preset name %r (%s)" % (name, names))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])


def blend(under, over, alpha):
    return tuple(u * (1 - alpha) + o * alpha for u, o in zip(under, over))


def overlay_at(x, y):
    """The editor's background under its translucent gradient at a point."""
    x1, y1, x2, y2 = 100.0, 0.5, 0.5, 720.0
    dx, dy = x2 - x1, y2 - y1
    t = min(1.0, max(0.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    start, end = (0x44, 0x00, 0x11), (0x09, 0x22, 0x88)
    colour = tuple(a + (b - a) * t for a, b in zip(start, end))
    return blend((0x35, 0x71, 0x77), colour, 0x98 / 255.0)


def distance(a, b):
    return max(abs(p - q) for p, q in zip(a, b))


def cmd_panel(ppm_path, window_x, window_y):
    pixel = read_ppm(ppm_path)
    ox, oy = int(window_x) + 1, int(window_y) + 27
    at = lambda x, y: pixel(ox + x, oy + y)
    bar = (0x10, 0x20, 0x20)
    probes = [(870, 20), (10, 5), (870, 90)]
    worst = max(distance(at(x, y), blend(overlay_at(x + 0.5, y + 0.5), bar, 0x11 / 255.0)) for x, y in probes)
    report(worst <= 4, "the editor's background, overlay and preset bar show at the probes (worst difference %d)" % worst)
    wheat = blend((0xf5, 0xde, 0xb3), bar, 0x11 / 255.0)
    title = sum(1 for y in range(0, 40) for x in range(40, 380) if distance(at(x, y), wheat) <= 20)
    report(title >= 150, "the title is drawn in wheat (%d pixels)" % title)

    def busy(x0, x1, y0, y1):
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if distance(at(x, y), at(x, y - 1)) > 8)
    picture, beside = busy(560, 820, 110, 250), busy(510, 540, 110, 250)
    report(picture > 2000 and beside < 100,
           "the drums picture fills its area right of the guide line (%d changing pixels, %d beside it)" % (picture, beside))
    frame = sum(at(502, 95 + 212)) - sum(at(502, 95 + 204))
    report(frame > 60, "the frame around \"Noise\" and \"Env R\" is drawn (%+d brighter than above it)" % frame)


def envelope(wav_path, window):
    with wave.open(wav_path) as w:
        rate = w.getframerate()
        frames = w.readframes(w.getnframes())
    left = struct.unpack("<%dh" % (len(frames) // 2), frames)[0::2]
    peaks = [max((abs(v) for v in left[i:i + window]), default=0) / 32768.0 for i in range(0, len(left), window)]
    return rate, len(left), peaks


def onsets(peaks, first, last, floor):
    """Windows whose peak jumps well above the 50 ms before them."""
    found = []
    for k in range(max(first, 5), min(last, len(peaks))):
        before = max(peaks[k - 5:k])
        if peaks[k] >= floor and peaks[k] > 2.5 * before:
            found.append(k)
    return found


def cmd_key(wav_path, pressed_frame, released_frame):
    rate, length, peaks = envelope(wav_path, 48)  # 1 ms windows
    pressed, released = int(pressed_frame) // 48, int(released_frame) // 48
    idle = max(peaks[:pressed], default=1.0)
    report(idle < 1e-3, "no sound before the key is pressed (peak %.5f)" % idle)
    start = next((k for k in range(pressed, len(peaks)) if peaks[k] >= 0.01), None)
    latency = (start - pressed) if start is not None else None
    report(latency is not None and latency <= 100,
           "a click on an on-screen key sounds within 100 ms (%s ms)" % latency)
    if start is None:
        return
    loudest = max(peaks[start:start + 100])
    late = max(peaks[released + 500:released + 1000], default=1.0)
    end = max(peaks[-200:], default=1.0)
    report(late < 0.1 * loudest and end < 0.02 * loudest,
           "the sound decays after the release (peak %.4f, 0.5-1 s after release %.4f, at the end %.5f)"
           % (loudest, late, end))


def cmd_loop(wav_path, started_frame, stopped_frame):
    rate, length, peaks = envelope(wav_path, 480)  # 10 ms windows
    started, stopped = int(started_frame) // 480, int(stopped_frame) // 480
    strikes = onsets(peaks, started, stopped + 2, 0.005)
    report(len(strikes) >= 3, "\"LOOP\" plays the demo: %d separate strikes in %.1f s"
           % (len(strikes), (stopped - started) / 100.0))
    after = onsets(peaks, stopped + 10, len(peaks), 0.005)
    end = max(peaks[-30:], default=1.0)
    report(not after and end < 1e-3,
           "a second click stops it and no note hangs (%d strikes after, last 0.3 s peak %.5f)" % (len(after), end))


def cmd_preset_back(settings_path, dump_path, preset_path, name):
    root = saved_state(settings_path, dump_path)
    if root is None:
        return
    with open(preset_path, "rb") as f:
        preset = parameters(parse_block(f.read()))
    actual = parameters(root)
    differing = sorted(k for k in preset if preset[k] != actual.get(k))
    report(not differing, "picking the saved preset brings its values back (differing: %s)"
           % (", ".join("%s %s/%s" % (k, actual.get(k), preset[k]) for k in differing) or "none"))
    names = [p.get("NAME") for p in root.findall("PROGRAM")]
    report(names == [name], "the preset name is the one typed, %r (%s)" % (name, names))


commands = {"audio": cmd_audio, "after-quit": cmd_after_quit, "saved": cmd_saved,
            "modify": cmd_modify, "restored": cmd_restored, "panel": cmd_panel, "key": cmd_key,
            "loop": cmd_loop, "preset-back": cmd_preset_back}
try:
    commands[sys.argv[1]](*sys.argv[2:])
except (OSError, ValueError, StopIteration, ET.ParseError, wave.Error) as e:
    report(False, "%s: %s: %s" % (sys.argv[1], type(e).__name__, e))
sys.exit(1 if failed else 0)
PYTHON

# --- Servers ----------------------------------------------------------------

# A private server name: other JACK servers on the machine stay untouched,
# and no client may start a server of its own.
export JACK_DEFAULT_SERVER="kv6-e2e-$$-$RANDOM"
export JACK_NO_START_SERVER=1
jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 </dev/null >"$out/jackd.log" 2>&1 &
jackd_pid=$!

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null 3>"$work/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!

display_written() { grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; }
if ! wait_for 10 has_port system:playback_1; then
    fail "JACK server with the dummy backend starts"
    exit 1
fi
if ! wait_for 10 display_written; then
    fail "X server starts"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
unset XAUTHORITY
display_up() { x getdisplaygeometry >/dev/null; }
if ! wait_for 10 display_up; then
    fail "X server on $DISPLAY answers"
    exit 1
fi
info "JACK server $JACK_DEFAULT_SERVER, X display $DISPLAY, output in $out"

# The wrapper opens ALSA unless its settings select another device type.
mkdir -p "$home/.config"
cat >"$settings" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256" audioDeviceOutChans="11"/>
  </VALUE>
</PROPERTIES>
EOF

# --- Run 1: JACK, the editor played with the mouse, quit on SIGINT ----------

start_run 1
if cmp -s "$root/resources/rools1.mid" "$data/rools1.mid"; then
    pass "run 1: the app puts the demo MIDI file into its data folder"
else
    fail "run 1: the app puts the demo MIDI file into its data folder"
fi
if wait_for 10 app_ports_up; then
    pass "run 1: ports KV6:out_1/out_2 exist and reach system:playback_1/2"
else
    fail "run 1: ports KV6:out_1/out_2 exist and reach system:playback_1/2"
    jlsp -c >"$out/jack-ports-run1.txt"
fi

# The panel as drawn, kept with the run's output.
sleep 0.5
screenshot run1-panel
if convert "$out/run1-panel.png" "$work/panel.ppm" 2>>"$out/import.log"; then
    eval "$(geometry "$(find_window KV6)")"
    py_check panel "$work/panel.ppm" "$X" "$Y"
else
    fail "run 1: the panel's screenshot can be read"
fi

# The idle app with its editor open: what it costs while nothing plays.
# Per mille of one core over 10 s, for the whole process and for its message
# thread (whose id is the process id), where the editor's work runs.
ticks_before="$(cpu_ticks "$app_pid")" message_before="$(cpu_ticks "$app_pid/task/$app_pid")"
sleep 10
ticks_after="$(cpu_ticks "$app_pid")" message_after="$(cpu_ticks "$app_pid/task/$app_pid")"
per_mille() { echo $(( ($1) * 1000 / $(getconf CLK_TCK) / 10 )); }
whole="$(per_mille "ticks_after - ticks_before")" message="$(per_mille "message_after - message_before")"
info "idle CPU with the editor open over 10 s: $((whole / 10)).$((whole % 10)) % of one core, message thread $((message / 10)).$((message % 10)) %"

# A white key of the on-screen keyboard, pressed near its far end for a loud
# stroke, held, then released.
start_recording "$out/key.wav" 3
if wait_for 10 recording_reaches "$out/key.wav" 24000; then
    to_editor 122 665
    pressed="$(recorded_frames "$out/key.wav")"
    x mousedown 1
    sleep 0.4
    released="$(recorded_frames "$out/key.wav")"
    x mouseup 1
    if finish_recording; then
        py_check key "$out/key.wav" "$pressed" "$released"
    else
        fail "run 1: the key recording ends in time"
    fi
else
    fail "run 1: the recorder takes the app's outputs for the key"
fi

# "LOOP" starts the demo; a second click stops it.
start_recording "$out/loop.wav" 6
if wait_for 10 recording_reaches "$out/loop.wav" 24000; then
    to_editor 310 734
    started="$(recorded_frames "$out/loop.wav")"
    x click 1
    sleep 3
    stopped="$(recorded_frames "$out/loop.wav")"
    x click 1
    if finish_recording; then
        py_check loop "$out/loop.wav" "$started" "$stopped"
    else
        fail "run 1: the loop recording ends in time"
    fi
else
    fail "run 1: the recorder takes the app's outputs for the loop"
fi

# Record the outputs; the tone is requested only after 0.75 s of idle output
# are on disk, so the start of the file is what the idle instrument plays.
timeout 20 jack_rec -f "$out/output.wav" -d 4 -b 16 KV6:out_1 KV6:out_2 </dev/null >"$out/jack_rec.log" 2>&1 &
rec_pid=$!
recorder_connected() { connected KV6:out_1 jackrec:input1 && connected KV6:out_2 jackrec:input2; }
idle_recorded() { [ "$(stat -c %s "$out/output.wav" 2>/dev/null || echo 0)" -ge $((44 + 48000 * 4 * 3 / 4)) ]; }
wait_for 10 recorder_connected && wait_for 10 idle_recorded || fail "run 1: the recorder takes the app's outputs"

if open_audio_settings; then
    pass "run 1: Options > Audio/MIDI Settings... opens the settings dialog"
    click_test_button
else
    fail "run 1: Options > Audio/MIDI Settings... opens the settings dialog"
fi
if wait_for 15 gone "$rec_pid"; then
    wait "$rec_pid"
    rec_pid=""
    py_check audio "$out/output.wav" 0.5
else
    fail "run 1: the recording ends in time"
fi
screenshot run1-audio-settings
if alive "$app_pid"; then pass "run 1: the app stays up while it plays"; else fail "run 1: the app stays up while it plays"; fi

if has_window 'Audio/MIDI Settings'; then
    # The dialog closes on the key press, so the release goes to a window that
    # no longer exists; xdotool's complaint about that is expected.
    x key --window "$(find_window 'Audio/MIDI Settings')" Escape
    wait_for 5 no_window 'Audio/MIDI Settings' || fail "run 1: Escape closes the settings dialog"
fi

kill -INT "$app_pid"
check_exit "run 1: SIGINT"
cp "$settings" "$out/settings-run1.xml" 2>/dev/null
py_check after-quit "$settings"

# --- Run 2: the settings reopen JACK; knobs and presets through the bar -----

start_run 2
if wait_for 10 app_ports_up; then
    pass "run 2: the saved device set-up reopens JACK"
else
    fail "run 2: the saved device set-up reopens JACK"
fi
# The "Noise" knob turns up by 100 pixels of drag (0.4 of its range) and is
# saved under a name typed without extension; then it turns further and is
# saved again, and turns down before the first preset is picked.
noise_knob=(470 361)
drag_editor "${noise_knob[@]}" -100
if save_through_dialog e2ekit && [ -f "$data/e2ekit.tvp" ]; then
    pass "run 2: saving as \"e2ekit\" through the dialog writes e2ekit.tvp into the data folder"
else
    fail "run 2: saving as \"e2ekit\" through the dialog writes e2ekit.tvp into the data folder"
fi
drag_editor "${noise_knob[@]}" -50
save_through_dialog e2ekit2 || fail "run 2: a second save through the dialog"
drag_editor "${noise_knob[@]}" 100
screenshot run2-before-pick
pick_preset_entry 1 || fail "run 2: the preset list opens and takes a pick"
sleep 0.5
screenshot run2-main-window
click_close_button
check_exit "run 2: the close button"
cp "$settings" "$out/settings-run2.xml" 2>/dev/null
py_check saved "$settings" "$out/state-run2.bin" ns 0.0 e2ekit
py_check preset-back "$settings" "$out/state-run2.bin" "$data/e2ekit.tvp" e2ekit

# --- Run 3: a changed state block is restored and saved again ---------------

if [ -s "$out/state-run2.bin" ] && python3 "$work/check.py" modify "$settings" output 0.25 "round trip kit"; then
    # Listed first, before the saved kit; the list is built with the editor.
    printf 'not a preset' >"$data/broken.tvp"
    start_run 3
    if wait_for 10 app_ports_up; then
        pass "run 3: the restored app runs on JACK"
    else
        fail "run 3: the restored app runs on JACK"
    fi
    settings_dialog_round 3
    preset_not_loaded_round 3
    click_close_button
    check_exit "run 3: the close button"
    cp "$settings" "$out/settings-run3.xml" 2>/dev/null
    py_check restored "$settings" "$out/state-run3.bin" "$out/state-run2.bin" output 0.25 "round trip kit"
else
    fail "run 3: a changed state block is written into the settings"
fi

finish
