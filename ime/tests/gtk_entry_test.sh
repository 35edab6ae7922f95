#!/usr/bin/env bash
# Types "mbote " with xdotool into a GTK 3 entry that reaches a private ibus-daemon through
# GTK_IM_MODULE=ibus, under Xvfb, and reads the entry's text back: it must be the glyphs that
# tulondo-cli converts "mbote " to. Then "mbo" and a click in the entry, which commits it.
#   gtk_entry_test.sh COMPONENT_DIR ENTRY_PROGRAM TULONDO_CLI
# Run inside xvfb-run and dbus-run-session.
set -euo pipefail
component_dir=$1
entry_program=$2
cli=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/daemon.err" ] && sed 's/^/daemon: /' "$work/daemon.err" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
unset IBUS_ADDRESS
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
export IBUS_COMPONENT_PATH=$component_dir GTK_IM_MODULE=ibus

ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none 2>"$work/daemon.err" &
pids+=($!)
for _ in $(seq 100); do
  address=$(ibus address 2>/dev/null || true)
  [ -n "$address" ] && [ "$address" != "(null)" ] && break
  sleep 0.05
done
for _ in $(seq 50); do
  ibus engine tulondo-latin 2>/dev/null && [ "$(ibus engine 2>/dev/null)" = tulondo-latin ] && break
  sleep 0.1
done
[ "$(ibus engine 2>/dev/null)" = tulondo-latin ] || fail "the daemon does not run tulondo-latin"

"$entry_program" "$work/entry.txt" 2>"$work/entry.err" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name tulondo-ime-entry | head -1)
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool type --delay 60 --window "$window" "mbote "

want=$(printf 'mbote ' | "$cli" convert)
for _ in $(seq 50); do
  [ -f "$work/entry.txt" ] && [ "$(cat "$work/entry.txt")" = "$want" ] && break
  sleep 0.1
done
got=$(cat "$work/entry.txt" 2>/dev/null || true)
[ "$got" = "$want" ] || fail "the entry holds \"$got\" ($(printf '%s' "$got" | od -An -tx1 | tr -s ' ')), not the glyphs of \"mbote \""
echo "entry ok: $(printf '%s' "$got" | od -An -tx1 | tr -s ' ')"

# A word being typed goes in when the person clicks elsewhere in the entry.
xdotool type --delay 60 --window "$window" "mbo"
sleep 0.3
xdotool mousemove --window "$window" 300 40 click 1
want=$(printf 'mbote mbo' | "$cli" convert)
for _ in $(seq 50); do
  [ "$(cat "$work/entry.txt")" = "$want" ] && break
  sleep 0.1
done
got=$(cat "$work/entry.txt")
[ "$got" = "$want" ] || fail "after a click the entry holds \"$got\", not the glyphs of \"mbote mbo\""
echo "click ok"
