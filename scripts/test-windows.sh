#!/usr/bin/env bash
# Cross-builds the logic libraries and their tests for Windows (preset `windows`) and runs
# the tests under wine. The dependency prefix is built first when missing
# (scripts/build-windows-deps.sh; LORVANE_WIN_DEPS chooses where it is kept).
set -euo pipefail
cd "$(dirname "$0")/.."

start=$SECONDS
bash scripts/build-windows-deps.sh
deps=$SECONDS

source scripts/wine-env.sh
wine_start

cmake --preset windows >/dev/null
cmake --build --preset windows -j"${LORVANE_WIN_JOBS:-$(nproc)}"
built=$SECONDS
# Now and then (about one run in six on a busy machine) wine fails to start one test
# program: it ends at once with no output. A second start tells that from a real failure.
ctest --preset windows --repeat until-pass:2 "$@"
echo "Windows: dependencies $((deps - start)) s, build $((built - deps)) s, tests $((SECONDS - built)) s"
