#!/usr/bin/env bash
# Runs bench_ime_daemon beside a private ibus-daemon that knows the build's Mandombe engine and
# the echo engine, on a session bus of its own:
#   daemon-bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${TULONDO_BENCH_SESSION:-}" ]; then
  exec env TULONDO_BENCH_SESSION=1 dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
daemon=
cleanup() {
  if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache GSETTINGS_BACKEND=memory
unset IBUS_ADDRESS
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$work/component"

# The Mandombe engine through a wrapper that leaves its process id for the memory figures.
printf '#!/bin/sh\necho $$ >%s\nexec %s "$@"\n' "$work/engine.pid" "$build/ime/tulondo-ibus" >"$work/engine.sh"
chmod +x "$work/engine.sh"
sed "s|<exec>.*</exec>|<exec>$work/engine.sh --ibus</exec>|" "$build/ime/component/tulondo.xml" \
  >"$work/component/tulondo.xml"
cat >"$work/component/echo.xml" <<XML
<?xml version="1.0" encoding="utf-8"?>
<component>
  <name>org.freedesktop.IBus.TulondoBenchEcho</name>
  <description>echo engine</description>
  <exec>$build/bench/ime/bench_ime_echo_engine</exec>
  <version>1</version>
  <author>bench</author>
  <license>none</license>
  <engines><engine><name>tulondo-bench-echo</name><language>kg</language><license>none</license>
  <author>bench</author><layout>default</layout><longname>echo</longname><description>echo</description>
  <rank>0</rank></engine></engines>
</component>
XML
export IBUS_COMPONENT_PATH=$work/component
ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=none 2>"$work/daemon.err" &
daemon=$!
for _ in $(seq 100); do
  address=$(ibus address 2>/dev/null || true)
  [ -n "$address" ] && [ "$address" != "(null)" ] && break
  sleep 0.05
done
"$build/bench/ime/bench_ime_daemon" "$work/engine.pid"
