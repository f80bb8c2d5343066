#!/usr/bin/env bash
# Replays the committed inputs of every fuzz target under clang's address and
# undefined-behaviour sanitizers (the fuzz preset), as a fuzzing run would meet them: a
# target that stops on one of its own inputs fails. The GCC build of the test command
# replays them too, but clang's sanitizers catch faults that GCC's miss (a pointer formed
# out of its array, for one).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt.sh
bash scripts/install-deps.sh
mapfile -t missing < <(apt_missing clang libclang-rt-14-dev)
apt_install "${missing[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
failed=0
for dir in fuzz/*/corpus; do
  target=$(basename "$(dirname "$dir")")
  # Inputs named one by one: libFuzzer runs each once and stops at the first fault.
  mapfile -t inputs < <(find "$dir" -type f | sort)
  if build/fuzz/fuzz/"fuzz_$target" -runs=1 "${inputs[@]}" >"build/fuzz/replay-$target.log" 2>&1; then
    echo "fuzz replay $target: ${#inputs[@]} inputs"
  else
    tail -n 40 "build/fuzz/replay-$target.log"
    echo "fuzz replay $target: FAILED (build/fuzz/replay-$target.log)" >&2
    failed=1
  fi
done
exit $failed
