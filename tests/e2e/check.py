#!/usr/bin/env python3
"""Checks of the end-to-end run: recorded audio, screenshots, and the
wrapper's settings file with the state blocks it holds. Prints one PASS or
FAIL line per check and exits non-zero on any failure.

    check.py <command> <arguments...>
"""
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
    if isinstance(setup, str) or setup is None:
        # The framework keeps a set-up only once the user has chosen one; the
        # next start opens the default device again.
        report(not setup, "settings rewritten at exit hold no chosen device set-up (%r)" % setup)
    else:
        report(setup.tag == "DEVICESETUP" and setup.get("deviceType") == "JACK"
               and setup.get("audioOutputDeviceName") == "system",
               "settings rewritten at exit keep the JACK device set-up")
        print("INFO: the saved set-up's output channel mask: %s"
              % setup.get("audioDeviceOutChans", "none (the framework's default channels)"))
    report(values.get("windowX") is not None and values.get("windowY") is not None,
           "settings rewritten at exit hold the window position")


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


def cmd_moved(settings_path, dump_path, param_id, default_value):
    root = saved_state(settings_path, dump_path)
    if root is None:
        return
    value = parameters(root).get(param_id)
    # The default goes through single precision on its way into the block.
    report(value is not None and abs(value - float(default_value)) >= 0.01,
           "the \"%s\" knob turned before the quit is saved (%s, default %s)" % (param_id, value, default_value))


def cmd_held(settings_path, dump_path, param_id, last_dump_path):
    root = saved_state(settings_path, dump_path)
    if root is None:
        return
    with open(last_dump_path, "rb") as f:
        last = parameters(parse_block(f.read())).get(param_id)
    value = parameters(root).get(param_id)
    report(value is not None and value == last,
           "the \"%s\" knob holds the value saved at the last quit (%s, saved %s)" % (param_id, value, last))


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
    # How soon it sounds is the benchmark's and the machine's business; the
    # marks are read off the recording's file, which lags behind the server
    # on a busy machine. What counts here is that it sounds while held.
    start = next((k for k in range(pressed, min(released + 100, len(peaks))) if peaks[k] >= 0.01), None)
    if not report(start is not None, "a click on an on-screen key sounds while the key is held (%s ms after the press)"
                  % (start - pressed if start is not None else "no sound")):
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
            "moved": cmd_moved, "held": cmd_held, "modify": cmd_modify, "restored": cmd_restored,
            "panel": cmd_panel, "key": cmd_key, "loop": cmd_loop, "preset-back": cmd_preset_back}
try:
    commands[sys.argv[1]](*sys.argv[2:])
except (OSError, ValueError, StopIteration, ET.ParseError, wave.Error) as e:
    report(False, "%s: %s: %s" % (sys.argv[1], type(e).__name__, e))
sys.exit(1 if failed else 0)
