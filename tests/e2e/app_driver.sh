# Drives the stand-alone app as a user does, for the end-to-end run: its
# servers, its windows, clicks on the editor, recordings of its outputs and
# the checks of what they hold. Sourced by standalone_app.sh, which sets
# $app, $out, $work, $home, $settings and $data first.

app_pid="" rec_pid="" xvfb_pid="" jackd_pid=""
failures=0

# --- Where the editor is clicked ----------------------------------------------
# Points of the editor (x y) as its layout places the controls: the preset
# bar fills the top 100 pixels and the panel lies below it.
white_key=(122 665)     # a white key of the on-screen keyboard, near its far end
loop_toggle=(310 734)   # "LOOP" in the demo block
noise_knob=(470 361)    # the "Noise" knob
# Knobs turned just before a quit by signal; none of them quietens a key.
makeup_knob=(520 675)   # "Makeup Gain" in the compressor's frame
tune_knob=(591 529)     # "Fine Tune"
glide_knob=(663 529)    # "Smoothing"
save_button=(387 81)    # the preset bar's "save"
preset_list=(239 56)    # the preset bar's list
# Points of the window's own title bar and menus (x y, window-relative).
options_menu=(28 13)    # the "Options" button at the bar's left end
first_menu_item=(40 12) # the first item of a pop-up menu
# Items of a pop-up menu are 25 pixels high.
menu_item_y() { echo $(( 13 + 25 * ($1 - 1) )); }
# The settings dialog's rows (window-relative y): the output device row,
# with its drop-down list left and "Test" at the right end.
output_row_y=68
output_list_x=300
# The tick box of the first row of "Active output channels", under the input
# row: the pair of the server's first two outputs.
first_output_pair=(191 129)

# --- Reporting ----------------------------------------------------------------

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
info() { echo "INFO: $*"; }
# One PASS or FAIL line for a command's outcome.
check() {
    local what="$1"; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

finish() {
    if [ "$failures" -eq 0 ]; then
        echo "standalone_app: all checks passed"
        exit 0
    fi
    echo "standalone_app: $failures check(s) failed; see $out"
    exit 1
}

# Runs a check of check.py, its lines headed by a label, and counts the FAIL
# lines it prints; a helper that fails without saying so counts as one.
py_check() {
    local label="$1" output status fails
    shift
    output="$(python3 "$(dirname "${BASH_SOURCE[0]}")/check.py" "$@" 2>&1)"
    status=$?
    [ -n "$label" ] && output="$(sed -E "s/^(PASS|FAIL|INFO): /\\1: $label: /" <<<"$output")"
    [ -n "$output" ] && echo "$output"
    fails=$(grep -c '^FAIL' <<<"$output")
    [ "$status" -ne 0 ] && [ "$fails" -eq 0 ] && fails=1 && echo "FAIL: check helper '$1' (status $status)"
    failures=$((failures + fails))
}

# --- Processes ----------------------------------------------------------------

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

# CPU seconds the process has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# --- Servers ------------------------------------------------------------------

x() { timeout 10 xdotool "$@" 2>/dev/null; }
jlsp() { timeout 5 jack_lsp "$@" 2>/dev/null; }

has_port() { jlsp | grep -qx "$1"; }
connected() { jlsp -c "$1" | grep -q "^[[:space:]]\+$2\$"; }
app_ports_up() {
    connected KV6:out_1 system:playback_1 && connected KV6:out_2 system:playback_2
}

# The private JACK server ($JACK_DEFAULT_SERVER) with the dummy backend;
# started again under the same name, it is the server a user restarts.
start_jack() {
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 </dev/null >>"$out/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for 10 has_port system:playback_1
}
stop_jack() {
    stop "$jackd_pid"
    jackd_pid=""
}

# Xvfb picks a free display itself and writes its number to fd 3.
start_x() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null 3>"$work/display" >"$out/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display_written() { grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; }
    wait_for 10 display_written || return 1
    export DISPLAY=":$(head -n 1 "$work/display")"
    unset XAUTHORITY
    display_up() { x getdisplaygeometry >/dev/null; }
    wait_for 10 display_up
}

# --- The app and its windows --------------------------------------------------

# First visible window whose name matches the whole of $1.
find_window() { x search --onlyvisible --name "^$1\$" | head -n 1; }
has_window() { [ -n "$(find_window "$1")" ]; }
no_window() { ! has_window "$1"; }
geometry() { x getwindowgeometry --shell "$1"; }

screenshot() { timeout 10 import -window root "$out/$1.png" 2>>"$out/import.log"; }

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

launch() {
    env -u XDG_CONFIG_HOME HOME="$home" "$app" </dev/null >"$out/app-$1.log" 2>&1 &
    app_pid=$!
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

# Clicks item $1 (from 1) of the pop-up menu just opened; the menu ignores a
# button release in its first quarter second.
click_menu_item() {
    local menu
    wait_for 5 has_window menu || return 1
    menu="$(find_window menu)"
    sleep 0.4
    x mousemove --window "$menu" "${first_menu_item[0]}" "$(menu_item_y "$1")" click 1
    wait_for 5 no_window menu
}

# --- Recording ----------------------------------------------------------------

# Frames on disk of a recording in progress: jack_rec writes 16-bit stereo
# after a 44-byte header, within a period of the server's clock.
recorded_frames() { echo $(( ($(stat -c %s "$1" 2>/dev/null || echo 44) - 44) / 4 )); }
start_recording() {
    # A file of an earlier recording would count as frames already on disk.
    rm -f "$1"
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

# Records the app's outputs around an action: the recording starts, 0.75 s
# of idle output reach the disk, the action runs and marks the frames it
# acts at, and check.py checks the recording with its arguments and the
# marks. Runs: record_around <label> <name> <seconds> <action> <check> [args].
record_around() {
    local label="$1" name="$2" seconds="$3" action="$4" check="$5"
    shift 5
    recording="$out/$name.wav"
    marks=()
    start_recording "$recording" "$seconds"
    if ! wait_for 10 recording_reaches "$recording" 36000; then
        fail "$label: the recorder takes the app's outputs for $name"
        stop "$rec_pid"
        rec_pid=""
        return
    fi
    "$action"
    if finish_recording; then
        py_check "$label" "$check" "$recording" "$@" "${marks[@]}"
    else
        fail "$label: the recording of $name ends in time"
    fi
}
mark() { marks+=("$(recorded_frames "$recording")"); }

# A white key pressed near its far end for a loud stroke, held and released.
press_white_key() {
    to_editor "${white_key[@]}"
    mark
    x mousedown 1
    sleep 0.4
    mark
    x mouseup 1
}

# "LOOP" starts the demo; a second click, 3 s later, stops it.
play_the_loop() {
    to_editor "${loop_toggle[@]}"
    mark
    x click 1
    sleep 3
    mark
    x click 1
}

# A key sounds at once and decays.
key_click_round() { record_around "$1" "$2" 3 press_white_key key; }

# --- The preset bar -------------------------------------------------------------

# Saves through the preset bar's "save" dialog, typing a name.
save_through_dialog() {
    local dialog
    to_editor "${save_button[@]}"
    x click 1
    wait_for 5 has_window 'Name a tvp file' || return 1
    dialog="$(find_window 'Name a tvp file')"
    # The file name box sits above the buttons at the dialog's foot.
    x mousemove --window "$dialog" 300 437 click 1
    x type --delay 20 "$1"
    x key Return
    wait_for 5 no_window 'Name a tvp file'
}

# Picks entry $1 (from 1) of the preset list. Right after a dialog closes,
# the first click may reach the window before it takes input again: a click
# that opened no list is tried again.
pick_preset_entry() {
    local attempt
    for attempt in 1 2 3; do
        to_editor "${preset_list[@]}"
        x click 1
        click_menu_item "$1" && return 0
        has_window menu && x key Escape
        sleep 0.5
    done
    return 1
}

# A preset file that does not load, picked from the preset bar's list, brings
# up the message box "preset file not loaded" (the platform's message box is
# the look-and-feel's alert window here); it is kept as a screenshot and closed
# with its "OK" button, and the app goes on.
preset_not_loaded_round() {
    local run="$1" box WIDTH=0 HEIGHT=0
    pick_preset_entry 1 && wait_for 5 has_window message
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
    check "run $run: the message box's \"OK\" button closes it" wait_for 5 no_window message
    check "run $run: the app stays up after the failed load" alive "$app_pid"
}

# --- The settings dialog ------------------------------------------------------

# Options > Audio/MIDI Settings...; $1, when given, names a screenshot of the
# menu taken before the item is clicked.
open_audio_settings() {
    local window attempt
    window="$(find_window KV6)"
    [ -n "$window" ] || return 1
    for attempt in 1 2 3; do
        x mousemove --window "$window" "${options_menu[@]}" click 1
        wait_for 5 has_window menu || continue
        [ -n "${1:-}" ] && settled_screenshot "$1"
        click_menu_item 1 || continue
        # The dialog scans the devices before it shows, which takes a while
        # on a busy machine: a second click would land on it.
        wait_for 15 has_window 'Audio/MIDI Settings' && return 0
    done
    return 1
}

# A real key press at the focused dialog: a synthetic one sent to the window
# (key --window) closes it too, but leaves the app ignoring clicks.
close_audio_settings() {
    has_window 'Audio/MIDI Settings' || return 0
    x windowfocus "$(find_window 'Audio/MIDI Settings')"
    x key Escape
    wait_for 5 no_window 'Audio/MIDI Settings'
}

# "Test" sits at the right end of the output device row.
click_test_button() {
    local dialog WINDOW WIDTH=0 HEIGHT=0 X Y SCREEN
    dialog="$(find_window 'Audio/MIDI Settings')"
    [ -n "$dialog" ] || return 1
    eval "$(geometry "$dialog")"
    x mousemove --window "$dialog" $((WIDTH - 50)) "$output_row_y" click 1
}

# Picks item $1 of the output device list: 1 is the server ("system"), 2 is
# "<< none >>".
pick_output() {
    local dialog
    dialog="$(find_window 'Audio/MIDI Settings')"
    [ -n "$dialog" ] || return 1
    x mousemove --window "$dialog" "$output_list_x" "$output_row_y" click 1
    click_menu_item "$1"
}

# Ticks or unticks the first pair of output channels in the open dialog.
toggle_first_output_pair() {
    local dialog
    dialog="$(find_window 'Audio/MIDI Settings')"
    [ -n "$dialog" ] || return 1
    x mousemove --window "$dialog" "${first_output_pair[@]}" click 1
}

# The output picked again as a user does once the server is back: the
# dialog shows no output device, the app having let go of the one whose
# server went away, and "system" is picked once. $1 and $2, when given, name
# screenshots of the dialog before and after the pick.
pick_output_again() {
    local attempt
    for attempt in 1 2 3; do
        if open_audio_settings; then
            [ -n "${1:-}" ] && settled_screenshot "$1"
            if pick_output 1 && wait_for 5 has_port KV6:out_1; then
                [ -n "${2:-}" ] && settled_screenshot "$2"
                close_audio_settings
                return 0
            fi
        fi
        # A click that reached the dialog while it laid itself out again is
        # tried once more.
        has_window menu && x key Escape
        close_audio_settings
    done
    return 1
}
