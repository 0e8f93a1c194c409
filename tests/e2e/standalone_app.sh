#!/usr/bin/env bash
# The stand-alone app end to end, as a user has it: a real JACK server (dummy
# backend) and X server, an empty configuration folder at the first start,
# real mouse and keyboard input on the instrument's own editor, the recorded
# output, and the wrapper's own settings file and the preset files on disk,
# across quits by the close button and by signal.
# Nothing is written into the settings by this script but one changed state
# block (run 3); every device set-up the app uses is one it saved itself.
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

for tool in jackd jack_lsp jack_rec Xvfb xdotool import convert python3 timeout; do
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
mkdir -p "$home"

# shellcheck source=tests/e2e/app_driver.sh
source "$root/tests/e2e/app_driver.sh"

trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# --- Servers ----------------------------------------------------------------

# A private server name: other JACK servers on the machine stay untouched,
# and no client may start a server of its own.
export JACK_DEFAULT_SERVER="kv6-e2e-$$-$RANDOM"
export JACK_NO_START_SERVER=1
if ! start_jack; then
    fail "JACK server with the dummy backend starts"
    exit 1
fi
if ! start_x; then
    fail "X server starts and answers"
    exit 1
fi
info "JACK server $JACK_DEFAULT_SERVER, X display $DISPLAY, output in $out"

# --- Run 1: a new user's first start; the editor played with the mouse -------

if [ -e "$home/.config" ]; then
    fail "run 1 starts from an empty configuration folder"
fi
start_run 1
check "run 1: the app puts the demo MIDI file into its data folder" cmp -s "$root/resources/rools1.mid" "$data/rools1.mid"
if wait_for 10 app_ports_up; then
    pass "run 1: with no settings, ports KV6:out_1/out_2 exist and reach system:playback_1/2"
else
    fail "run 1: with no settings, ports KV6:out_1/out_2 exist and reach system:playback_1/2"
    jlsp -c >"$out/jack-ports-run1.txt"
fi

# The panel as drawn, kept with the run's output.
sleep 0.5
screenshot run1-panel
if convert "$out/run1-panel.png" "$work/panel.ppm" 2>>"$out/import.log"; then
    eval "$(geometry "$(find_window KV6)")"
    py_check "run 1" panel "$work/panel.ppm" "$X" "$Y"
else
    fail "run 1: the panel's screenshot can be read"
fi

# The first thing a new user does: a key sounds.
key_click_round "run 1, first start" key

# The idle app with its editor open: what it costs while nothing plays.
# Per mille of one core over 10 s, for the whole process and for its message
# thread (whose id is the process id), where the editor's work runs.
ticks_before="$(cpu_ticks "$app_pid")" message_before="$(cpu_ticks "$app_pid/task/$app_pid")"
sleep 10
ticks_after="$(cpu_ticks "$app_pid")" message_after="$(cpu_ticks "$app_pid/task/$app_pid")"
per_mille() { echo $(( ($1) * 1000 / $(getconf CLK_TCK) / 10 )); }
whole="$(per_mille "ticks_after - ticks_before")" message="$(per_mille "message_after - message_before")"
info "idle CPU with the editor open over 10 s: $((whole / 10)).$((whole % 10)) % of one core, message thread $((message / 10)).$((message % 10)) %"

record_around "run 1" loop 6 play_the_loop loop

# The device manager's test tone, played from the settings dialog, shows
# that the outputs carry what the app's callback writes; the start of the
# recording is what the idle instrument plays.
play_the_test_tone() {
    if open_audio_settings; then
        pass "run 1: Options > Audio/MIDI Settings... opens the settings dialog"
        # What a new user sees there: the server's outputs ticked.
        settled_screenshot run1-first-start-settings
        click_test_button
    else
        fail "run 1: Options > Audio/MIDI Settings... opens the settings dialog"
    fi
}
record_around "run 1" output 4 play_the_test_tone audio 0.5
screenshot run1-audio-settings
check "run 1: the app stays up while it plays" alive "$app_pid"
close_audio_settings || fail "run 1: Escape closes the settings dialog"

# Ctrl+C in the app's terminal quits it as the close button does: the knob
# turned just before is saved.
drag_editor "${makeup_knob[@]}" -100
kill -INT "$app_pid"
check_exit "run 1: SIGINT"
cp "$settings" "$out/settings-run1.xml" 2>/dev/null
py_check "run 1" after-quit "$settings"
py_check "run 1" moved "$settings" "$out/state-run1.bin" compmixgain 1.0

# --- Run 2: the saved set-up reopens JACK; knobs and presets through the bar --

start_run 2
check "run 2: the next start opens JACK again" wait_for 10 app_ports_up
# The "Noise" knob turns up by 100 pixels of drag (0.4 of its range) and is
# saved under a name typed without extension; then it turns further and is
# saved again, and turns down before the first preset is picked.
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
py_check "run 2" saved "$settings" "$out/state-run2.bin" ns 0.0 e2ekit
py_check "run 2" preset-back "$settings" "$out/state-run2.bin" "$data/e2ekit.tvp" e2ekit
py_check "run 2" held "$settings" "$out/state-run2.bin" compmixgain "$out/state-run1.bin"

# --- Run 3: a changed state block is restored and saved again ---------------

if [ -s "$out/state-run2.bin" ] && python3 "$root/tests/e2e/check.py" modify "$settings" output 0.25 "round trip kit"; then
    # Listed first, before the saved kit; the list is built with the editor.
    printf 'not a preset' >"$data/broken.tvp"
    start_run 3
    check "run 3: the restored app runs on JACK" wait_for 10 app_ports_up
    if open_audio_settings run3-options-menu; then
        pass "run 3: the \"Options\" menu's first item opens the \"Audio/MIDI Settings\" dialog"
        settled_screenshot run3-audio-midi-settings
        check "run 3: Escape closes the \"Audio/MIDI Settings\" dialog" close_audio_settings
    else
        fail "run 3: the \"Options\" menu's first item opens the \"Audio/MIDI Settings\" dialog"
    fi
    preset_not_loaded_round 3
    click_close_button
    check_exit "run 3: the close button"
    cp "$settings" "$out/settings-run3.xml" 2>/dev/null
    py_check "run 3" restored "$settings" "$out/state-run3.bin" "$out/state-run2.bin" output 0.25 "round trip kit"
else
    fail "run 3: a changed state block is written into the settings"
fi

# --- Runs 4 and 5: the JACK server restarts under the running app ----------

# The server goes away and comes back while the app runs; the user picks
# "system" once in the settings dialog, which shows no output device by
# then, and a key sounds. The app's own ports do not come back by themselves:
# the framework's device is told that the server shut it down, not that a
# new one started.
server_restart_round() {
    local run="$1"
    stop_jack
    check "run $run: the app stays up when the JACK server stops" alive "$app_pid"
    if ! start_jack; then
        fail "run $run: the JACK server starts again"
        finish
    fi
    sleep 1
    if app_ports_up; then info "run $run: the app's ports came back by themselves"; fi
    check "run $run: picking \"system\" once in the settings dialog reconnects the app" \
        pick_output_again "run$run-restarted-settings" "run$run-picked-settings"
    check "run $run: the app stays up after the output is picked again" alive "$app_pid"
    check "run $run: ports KV6:out_1/out_2 reach system:playback_1/2 again" wait_for 10 app_ports_up
    key_click_round "run $run, server restarted" "key-run$run-restarted"
}

start_run 4
check "run 4: the app runs on JACK" wait_for 10 app_ports_up
server_restart_round 4
# A `kill` quits as the close button does: the set-up picked again and the
# knob turned just before are saved.
drag_editor "${tune_knob[@]}" -100
kill -TERM "$app_pid"
check_exit "run 4: SIGTERM"
cp "$settings" "$out/settings-run4.xml" 2>/dev/null
py_check "run 4" after-quit "$settings"
py_check "run 4" moved "$settings" "$out/state-run4.bin" finetune 0.0

# The set-up saved after the output was picked again, a second restart of
# the server under the same home, and a key that sounds after each.
start_run 5
check "run 5: the set-up saved after the restart reopens JACK" wait_for 10 app_ports_up
key_click_round "run 5, after the restart" key-run5
server_restart_round 5
# The user then unticks every output, turns a knob and closes the terminal:
# the app saves both.
app_ports_down() { ! connected KV6:out_1 system:playback_1 && ! connected KV6:out_2 system:playback_2; }
if open_audio_settings && toggle_first_output_pair; then
    close_audio_settings
else
    fail "run 5: the settings dialog takes the outputs' tick box"
fi
drag_editor "${glide_knob[@]}" -100
kill -HUP "$app_pid"
check_exit "run 5: SIGHUP"
cp "$settings" "$out/settings-run5.xml" 2>/dev/null
py_check "run 5" after-quit "$settings"
py_check "run 5" held "$settings" "$out/state-run5.bin" finetune "$out/state-run4.bin"
py_check "run 5" moved "$settings" "$out/state-run5.bin" glide 0.457

# --- Run 6: no output chosen, and the server restarts -----------------------

# The framework makes the device but never starts it when no output is
# chosen; picking the output again once the server has come back used to
# crash the app there.
start_run 6
sleep 1
check "run 6: with every output unticked the app starts unconnected" app_ports_down
stop_jack
check "run 6: the app stays up when the JACK server stops" alive "$app_pid"
start_jack || { fail "run 6: the JACK server starts again"; finish; }
if pick_output_again run6-restarted-settings; then
    pass "run 6: the output can be picked again once the server is back"
else
    settled_screenshot run6-pick-output-again
    fail "run 6: the output can be picked again once the server is back"
fi
check "run 6: the app stays up after the output is picked again" alive "$app_pid"
if open_audio_settings && toggle_first_output_pair; then
    check "run 6: ticking the outputs connects the app" wait_for 10 app_ports_up
    close_audio_settings
else
    settled_screenshot run6-tick-box
    fail "run 6: the settings dialog takes the outputs' tick box"
fi
key_click_round "run 6, outputs ticked again" key-run6
click_close_button
check_exit "run 6: the close button"
cp "$settings" "$out/settings-run6.xml" 2>/dev/null
py_check "run 6" held "$settings" "$out/state-run6.bin" glide "$out/state-run5.bin"

finish
