#!/usr/bin/env bash
# Builds everything and starts Tulondo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -x build/host/tulondo ]; then
  exec build/host/tulondo "$@"
fi
printf 'Mbote mama, nsango nini?\n' | build/cli/tulondo-cli convert
