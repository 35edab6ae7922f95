#!/usr/bin/env bash
# Configures (once) and builds everything into build/: the script engine, the font, the wasm
# module, the page, the host and the command-line converter.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/bootstrap.sh
configure_once build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
