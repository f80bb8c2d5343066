#!/usr/bin/env bash
# Starts the Windows program as a new user would: unpacks the portable zip made by
# scripts/build-windows.sh into a new folder named "Prüfung josé 東京" (an umlaut, an
# accent, blanks and CJK characters, as a user's Downloads folder may hold), starts
# Lorvane-demo.cmd under wine in a fresh prefix (with the fonts scripts/wine-env.sh
# registers) on a virtual screen, waits for the main window, which appears only once the
# start-up checks of the program folder passed, and keeps a screenshot of the screen beside
# the zip (build/Lorvane-<version>-win64.png).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
source scripts/apt.sh
mapfile -t missing < <(apt_missing x11-utils imagemagick)
apt_install "${missing[@]}"

version=$(sed -n 's/^project(Lorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=Lorvane-$version-win64
[ -f "build/$name.zip" ] || { echo "build/$name.zip is missing: run scripts/build-windows.sh first" >&2; exit 1; }
place=$(mktemp -d "$ROOT/build/start.XXXXXX")
folder="$place/Prüfung josé 東京"
mkdir -p "$folder"
python3 -m zipfile -e "build/$name.zip" "$folder"

# Wine takes file names and arguments in the locale's character set.
export LC_ALL=C.UTF-8
source scripts/wine-env.sh
export WINEPREFIX=$place/wine  # a fresh prefix, as on a machine that never ran the program
wine_start --screen 1600x1000
cmd=$("$WINE" winepath -w "$folder/$name/Lorvane-demo.cmd" 2>/dev/null)
"$WINE" cmd /c "$cmd" >/dev/null 2>&1 &

# The main window's caption is exactly the program's, nothing appended. A refused start
# shows a message box captioned "Lorvane" instead.
caption="Lorvane (Ver. $version)"
for _ in $(seq 1 120); do
  xwininfo -root -tree 2>/dev/null | grep -qF "\"$caption\"" && break
  sleep 0.5
done
if ! xwininfo -root -tree | grep -qF "\"$caption\""; then
  echo "no window \"$caption\" appeared from $folder/$name; windows on the screen:" >&2
  xwininfo -root -tree | grep -E '^ +0x[0-9a-f]+ "' >&2 || true
  import -window root "build/$name.png" && echo "screen kept in build/$name.png" >&2
  exit 1
fi
sleep 3  # let it paint
import -window root "build/$name.png"
echo "Windows program started from \"$folder/$name\" in a fresh prefix: screenshot build/$name.png"
wine_stop
rm -rf "$place"
