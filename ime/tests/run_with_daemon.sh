#!/usr/bin/env bash
# Runs a command beside a private ibus-daemon that knows only the build's component, inside the
# session bus of dbus-run-session, with a home of its own; then takes the daemon away and checks
# that the engine ended cleanly.
#   dbus-run-session -- run_with_daemon.sh COMPONENT_DIR CONFIG_TEXT COMMAND...
# CONFIG_TEXT is written as the engine's settings file first (empty: no file).
set -euo pipefail
component_dir=$1
config_text=$2
shift 2
work=$(mktemp -d)
daemon=
cleanup() {
  if [ -n "$daemon" ] && kill -0 "$daemon" 2>/dev/null; then kill "$daemon"; wait "$daemon" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export GSETTINGS_BACKEND=memory
unset IBUS_ADDRESS
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
config=$XDG_CONFIG_HOME/tulondo/ime.conf
if [ -n "$config_text" ]; then
  mkdir -p "$(dirname "$config")"
  printf '%s' "$config_text" >"$config"
  cp "$config" "$work/config.before"
fi

# The engine is started through a wrapper that keeps its exit status and its messages.
mkdir "$work/component"
engine=$(sed -n 's|.*<exec>\(.*\) --ibus</exec>.*|\1|p' "$component_dir/tulondo.xml")
[ -x "$engine" ] || fail "the component names no engine: $engine"
cat >"$work/engine.sh" <<WRAP
#!/bin/sh
"$engine" "\$@" 2>>"$work/engine.err"
echo \$? >"$work/engine.status"
WRAP
chmod +x "$work/engine.sh"
sed "s|<exec>.*</exec>|<exec>$work/engine.sh --ibus</exec>|" "$component_dir/tulondo.xml" \
  >"$work/component/tulondo.xml"
export IBUS_COMPONENT_PATH=$work/component

ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none \
  2>"$work/daemon.err" &
daemon=$!
for _ in $(seq 100); do
  address=$(ibus address 2>/dev/null || true)
  [ -n "$address" ] && [ "$address" != "(null)" ] && break
  sleep 0.05
done

status=0
"$@" || status=$?

# The engine ends cleanly when its daemon goes away without warning.
if [ -e "$work/engine.err" ] || pgrep -f "$work/engine.sh" >/dev/null; then
  kill -KILL "$daemon"
  wait "$daemon" 2>/dev/null || true
  daemon=
  for _ in $(seq 100); do [ -s "$work/engine.status" ] && break; sleep 0.05; done
  [ -s "$work/engine.status" ] || fail "the engine did not end when the daemon went away"
  [ "$(cat "$work/engine.status")" = 0 ] || fail "the engine ended with status $(cat "$work/engine.status")"
fi
if [ -s "$work/engine.err" ]; then
  echo "engine said:"; sed 's/^/  /' "$work/engine.err"
fi
if [ -n "$config_text" ]; then
  # The file is the person's: whatever the engine made of it, it is as they left it.
  cmp -s "$config" "$work/config.before" || fail "the settings file was changed"
  [ "$(grep -c "ime.conf" "$work/engine.err" || true)" = 1 ] ||
    fail "a broken settings file should be reported once on stderr"
fi
exit "$status"
