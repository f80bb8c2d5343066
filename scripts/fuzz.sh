#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer for a while: scripts/fuzz.sh TARGET SECONDS
# TARGET is one of the folders under fuzz/ (tnsnames dbf lines regex localdict settings
# highlighter cut window). Installs clang and its fuzzer runtime when missing (only this script
# needs them), builds the fuzz preset, and fuzzes with the target's seed corpus and
# dictionary. New inputs go to build/fuzz/corpus/TARGET, crashes to build/fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: scripts/fuzz.sh TARGET SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}
[ -d "fuzz/$target/corpus" ] || { echo "no fuzz target named $target" >&2; exit 2; }

bash scripts/install-deps.sh
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"

work=build/fuzz/corpus/$target
crashes=build/fuzz/crashes/$target
mkdir -p "$work" "$crashes"
# One process (no -jobs/-workers): the machine is shared. The run's own corpus first,
# so new finds are kept there and the committed seeds stay as they are.
exec build/fuzz/fuzz/"fuzz_$target" "$work" "fuzz/$target/corpus" \
  -dict="fuzz/$target/$target.dict" -max_total_time="$seconds" \
  -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$crashes/"
