#!/usr/bin/env bash
# Configures and builds everything into build/: the script engine, the font, the wasm module,
# the page, the host and the command-line converter.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
