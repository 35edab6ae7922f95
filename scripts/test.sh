#!/usr/bin/env bash
# Runs every test: native unit tests (also under AddressSanitizer/UBSan), font and host tests
# through CTest, the page's unit and wasm parity tests with Vitest, and the browser tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/build.sh

echo "== native tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== native tests with sanitizers"
configure_once build-asan -DCMAKE_BUILD_TYPE=Debug -DTULONDO_SANITIZE=ON -DTULONDO_BUILD_PAGE=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -L sanitize

echo "== page tests"
npm test

if node -e 'process.exit(require("./package.json").scripts?.["test:e2e"] ? 0 : 1)'; then
  echo "== browser tests"
  npm run test:e2e
fi
echo "all tests passed"
