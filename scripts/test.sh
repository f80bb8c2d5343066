#!/usr/bin/env bash
# Installs what is missing, builds with address and undefined-behaviour sanitizers,
# and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
cmake --preset dev-asan >/dev/null
cmake --build --preset dev-asan
ctest --preset dev-asan
