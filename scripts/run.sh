#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lorvane from its program folder
# (build/dev/bin: the executable with Lorvane.ini, the workspaces LPrj/1..9 and the demo dictionary).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
# Only what the program needs: the executable and its program folder (not the tests).
cmake --build --preset dev --target lorvane program_folder
# Connections go to the demo dictionary unless LORVANE_LOCALDICT is set (set it empty to use
# the Oracle client).
export LORVANE_LOCALDICT="${LORVANE_LOCALDICT-$PWD/build/dev/bin/LocalDict/demo.db}"
exec build/dev/bin/lorvane "$@"
