#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lorvane from its program folder
# (build/dev/bin: the executable with Lorvane.ini, the workspaces LPrj/1..9 and the demo dictionary).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
exec build/dev/bin/lorvane "$@"
