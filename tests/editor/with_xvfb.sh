#!/usr/bin/env bash
# Runs a command under an X server of its own, so that GUI tests run headless
# and side by side without sharing a display.
#
#   with_xvfb.sh <command> [arguments...]
set -u

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed (run scripts/setup)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-run.XXXXXX")"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp </dev/null 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

for _ in $(seq 1 200); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        cat "$work/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
    echo "Xvfb gave no display number" >&2
    exit 1
fi

export DISPLAY=":$(head -n 1 "$work/display")"
unset XAUTHORITY
"$@"
