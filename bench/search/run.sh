#!/usr/bin/env bash
# Builds the release preset and runs the code-search benchmarks. ripgrep is the
# folder benchmark's reference: it is installed here (Debian package "ripgrep") when
# missing, never by the test install; without it the folder benchmark compares nothing.
#   LORVANE_BENCH_TREE=DIR bench/search/run.sh         another tree of files
#   LORVANE_BENCH_DICT_LINES=1M bench/search/run.sh    a smaller dictionary (made once)
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v rg > /dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y ripgrep > /dev/null 2>&1 ||
    echo "ripgrep could not be installed: the folder benchmark has nothing to compare with"
fi

cmake --preset release -DLORVANE_BENCH=ON > /dev/null
cmake --build --preset release --target foldersearch_run foldersearch_bench longline_bench longnames_bench dictsearch_bench
build/release/bench/foldersearch_bench
build/release/bench/longline_bench
build/release/bench/longnames_bench
dict=build/bench/big.db
cmake --build --preset release --target lorvane_localdict_build > /dev/null
[ -f "$dict" ] || python3 tools/make_bigdict.py --plsql build/bench/corpus-tree \
  --lines "${LORVANE_BENCH_DICT_LINES:-4.5M}" --out "$dict"
LORVANE_BENCH_DICT="$dict" build/release/bench/dictsearch_bench
