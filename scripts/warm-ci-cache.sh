#!/usr/bin/env bash
# Builds, outside CI, the slow step that CI only takes from its cache: the Windows
# dependencies with Qt 6 for Windows and the help compiler, into the folder .ci/run keeps
# (windows-deps in ~/.cache/lorvane or in LORVANE_CI_CACHE, or LORVANE_WIN_DEPS). About 25
# minutes on 8 cores and 45 on 2; run it once on a new machine, for example in the
# background while working.
set -euo pipefail
cd "$(dirname "$0")/.."
cache=${LORVANE_CI_CACHE:-$HOME/.cache/lorvane}
export LORVANE_WIN_DEPS=${LORVANE_WIN_DEPS:-$cache/windows-deps}
mkdir -p "$cache/ci-times"
cold=0
bash scripts/build-windows-deps.sh --check-program || cold=1
start=$SECONDS
bash scripts/build-windows-deps.sh --program
# Kept for .ci/run's estimate of what a missing Qt would cost on this machine.
[ $cold -eq 1 ] && echo "$((SECONDS - start)) $(nproc)" >"$cache/ci-times/qt"
echo "Windows dependencies for CI ready in $LORVANE_WIN_DEPS"
