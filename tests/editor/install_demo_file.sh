#!/usr/bin/env bash
# The demo MIDI file reaches the data folder the app uses, once: a missing
# file is copied, an existing one (even a dangling link) is never replaced.
#
#   install_demo_file.sh <project root>
set -u
root="$1"
install="$root/scripts/install-demo-file"
demo="$root/resources/rools1.mid"
work="$(mktemp -d "${TMPDIR:-/tmp}/install-demo.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    local what="$1"; shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

home="$work/home"
mkdir -p "$home"
target="$home/.config/Veltrane Data/KV6/rools1.mid"

env -u XDG_CONFIG_HOME HOME="$home" "$install"
check "copied into \$HOME/.config when missing" cmp -s "$demo" "$target"

echo "the user's own file" >"$target"
env -u XDG_CONFIG_HOME HOME="$home" "$install"
check "an existing file is kept" grep -q "the user's own file" "$target"

rm "$target"
ln -s "$work/nowhere.mid" "$target"
env -u XDG_CONFIG_HOME HOME="$home" "$install"
check "a dangling link is kept" test -L "$target" -a ! -e "$work/nowhere.mid"

config="$work/config"
XDG_CONFIG_HOME="$config//" HOME="$home" "$install"
check "an absolute \$XDG_CONFIG_HOME is used" cmp -s "$demo" "$config/Veltrane Data/KV6/rools1.mid"

rm -rf "$home/.config"
(cd "$work" && XDG_CONFIG_HOME="relative" HOME="$home" "$install")
check "a relative \$XDG_CONFIG_HOME falls back to \$HOME/.config" cmp -s "$demo" "$target"
check "nothing is made under a relative \$XDG_CONFIG_HOME" test ! -e "$work/relative"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
