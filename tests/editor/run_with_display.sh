#!/usr/bin/env bash
# Runs a command on a private X server, so that tests of windows and drawing
# never share a display with anything else on the machine.
#
#   run_with_display.sh <command> [arguments...]
set -u

work="$(mktemp -d "${TMPDIR:-/tmp}/editor-display.XXXXXX")"
# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

cleanup() {
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 1 200); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
    echo "run_with_display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$(head -n 1 "$work/display")"
unset XAUTHORITY
"$@"
