#!/usr/bin/env bash
# A user's first minute, with the Linux program and with the Windows zip made by
# scripts/build-windows.sh, both from a new folder named "Prüfung josé 東京" (an umlaut, an
# accent, blanks and CJK characters, as a user's Downloads folder may hold) on a virtual
# screen: the program folder of the sanitizer build is copied there, the zip unpacked
# there, and the Windows program started through Lorvane-demo.cmd under wine in a fresh
# prefix (with the fonts scripts/wine-env.sh registers). In each, scripts/first-minute.py
# connects to the demo dictionary, searches, clicks a hit and checks that the source view
# shows it; the Windows program's hit table must hold the Linux program's hits. The
# screens after the click are kept beside the zip (build/Lorvane-<version>-win64.png and
# build/Lorvane-<version>-linux.png); on a failure, the screen at that moment.
#
#   windows-start.sh [--linux]
#
# With --linux only the Linux program's first minute runs: no zip, no wine.
# The window's Tab round, which first-minute.py counts its Tabs by, comes from the window
# test that walks it (TabReachesEveryControlInTurnAndComesBackRound writes it to the file
# LORVANE_TAB_ROUND names), so the check follows the order the window declares.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
linux_only=0
[ "${1:-}" = --linux ] && linux_only=1
source scripts/apt.sh
mapfile -t missing < <(apt_missing x11-utils imagemagick xdotool xclip python3-dbfread)
apt_install "${missing[@]}"

version=$(sed -n 's/^project(Lorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=Lorvane-$version-win64
if [ $linux_only -eq 0 ] && [ ! -f "build/$name.zip" ]; then
  echo "build/$name.zip is missing: run scripts/build-windows.sh first" >&2
  exit 1
fi
# The Linux program and the window test: the sanitizer build's (scripts/test.sh builds
# them, so this is usually up to date already).
bash scripts/install-deps.sh
cmake --preset dev-asan >/dev/null
cmake --build --preset dev-asan --target lorvane program_folder window_ui_test

place=$(mktemp -d "$ROOT/build/start.XXXXXX")
round_test=WindowFixture.TabReachesEveryControlInTurnAndComesBackRound
# Leaks are the test suite's to find; here only the round counts.
if ! QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 LORVANE_TAB_ROUND="$place/tab-round" \
       build/dev-asan/tests/window_ui_test --gtest_filter=$round_test >"$place/tab-round.log" 2>&1; then
  cat "$place/tab-round.log" >&2
  echo "The window test $round_test failed (above): no Tab round to count by" >&2
  exit 1
fi
folder="$place/Prüfung josé 東京"
linux="$folder/Lorvane-$version-linux"
mkdir -p "$linux"
cp -r build/dev-asan/bin/. "$linux/"
[ $linux_only -eq 1 ] || python3 -m zipfile -e "build/$name.zip" "$folder"

# Wine takes file names and arguments in the locale's character set.
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM  # both programs draw on the virtual screen, whatever the caller's tests use
if [ $linux_only -eq 1 ]; then
  source scripts/screen.sh
  trap screen_stop EXIT
  screen_start 1600x1000
else
  source scripts/wine-env.sh
  export WINEPREFIX=$place/wine  # a fresh prefix, as on a machine that never ran the program
  wine_start --screen 1600x1000
fi

first_minute() {  # PROGRAM-FOLDER SCREENSHOT HITS
  /usr/bin/python3 scripts/first-minute.py --caption "Lorvane (Ver. $version)" --workspace "$1/LPrj/1" \
    --dict "$1/LocalDict/demo.db" --tab-round "$place/tab-round" --shot "$2" --hits "$3"
}
start=$SECONDS

(cd "$linux" && LORVANE_LOCALDICT="$linux/LocalDict/demo.db" ASAN_OPTIONS=detect_leaks=0 exec ./lorvane) \
  >"$place/linux.log" 2>&1 &
program=$!
status=0
first_minute "$linux" "build/Lorvane-$version-linux.png" "$place/linux.hits" || status=$?
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
if [ $status -ne 0 ]; then
  echo "The Linux program from \"$linux\" failed its first minute; its output:" >&2
  cat "$place/linux.log" >&2
  exit 1
fi
linux_time=$((SECONDS - start))
if [ $linux_only -eq 1 ]; then
  echo "First minute from \"$folder\": Linux in $linux_time s, $(wc -l <"$place/linux.hits") hits:" \
       "screenshot build/Lorvane-$version-linux.png"
  screen_stop
  rm -rf "$place"
  exit 0
fi

cmd=$("$WINE" winepath -w "$folder/$name/Lorvane-demo.cmd" 2>/dev/null)
"$WINE" cmd /c "$cmd" >/dev/null 2>&1 &
if ! first_minute "$folder/$name" "build/$name.png" "$place/windows.hits"; then
  echo "The Windows program from \"$folder/$name\" failed its first minute" >&2
  exit 1
fi
if ! diff -u --label Linux --label Windows "$place/linux.hits" "$place/windows.hits" >&2; then
  echo "The Windows program's hit table differs from the Linux program's (above)" >&2
  exit 1
fi
echo "First minute from \"$folder\": Linux in $linux_time s, Windows under wine in" \
     "$((SECONDS - start - linux_time)) s, $(wc -l <"$place/linux.hits") hits alike:" \
     "screenshots build/Lorvane-$version-linux.png and build/$name.png"
wine_stop
rm -rf "$place"
