#!/usr/bin/env bash
# Cross-builds the logic libraries and their tests for Windows (preset `windows`) and runs
# the tests under wine. The dependency prefix is built first when missing
# (scripts/build-windows-deps.sh; LORVANE_WIN_DEPS chooses where it is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

start=$SECONDS
bash scripts/build-windows-deps.sh
deps=$SECONDS

export WINEPREFIX=$ROOT/build/wine  # the windows test preset names the same one
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
mkdir -p "$WINEPREFIX"

# One wineserver for the whole run: without it every test start pays for a new one
# and now and then a test fails to connect to a server that is just going away.
"$WINESERVER" -p
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT
"$WINE" cmd /c exit >/dev/null 2>&1 || true  # warm-up: creates the prefix on first use

cmake --preset windows >/dev/null
cmake --build --preset windows
built=$SECONDS
# Now and then (about one run in six on a busy machine) wine fails to start one test
# program: it ends at once with no output. A second start tells that from a real failure.
ctest --preset windows --repeat until-pass:2 "$@"
echo "Windows: dependencies $((deps - start)) s, build $((built - deps)) s, tests $((SECONDS - built)) s"
