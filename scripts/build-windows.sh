#!/usr/bin/env bash
# Builds the Windows program (preset `windows-gui`: the program and every test, against Qt
# built for Windows), lays out the portable program folder and zips it as
# build/Lorvane-<version>-win64.zip, then runs the whole test suite under wine on a
# virtual screen. The dependency prefix, Qt included, is built first when missing
# (scripts/build-windows-deps.sh --program; LORVANE_WIN_DEPS chooses where it is kept).
#
#   build-windows.sh [--no-tests] [CTEST ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
run_tests=1
[ "${1:-}" = --no-tests ] && { run_tests=0; shift; }

start=$SECONDS
bash scripts/build-windows-deps.sh --program
DEPS=${LORVANE_WIN_DEPS:-$ROOT/build/windows-deps}
deps=$SECONDS

source scripts/wine-env.sh
wine_start --screen 1600x1000

cmake --preset windows-gui >/dev/null
cmake --build --preset windows-gui
built=$SECONDS

# The portable folder: the program folder of the build (settings, workspaces, colour rules,
# help file and page, demo dictionary) and the DLLs the program and its plugins import.
version=$(sed -n 's/^project(Lorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=Lorvane-$version-win64
dist=$ROOT/build/$name
rm -rf "$dist" "$ROOT/build/$name.zip"
mkdir -p "$dist/platforms" "$dist/styles"
cp -r build/windows-gui/bin/. "$dist/"
cp "$DEPS/qt6/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$DEPS/qt6/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
cp src/app/windows/Lorvane-demo.cmd "$dist/"

# Every DLL that the program, the plugins or those DLLs import and that this build
# provides; the rest are the system's own.
dll_dirs=("$DEPS/qt6/bin" "$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix | tail -n 1)" /usr/x86_64-w64-mingw32/lib)
queue=("$dist/lorvane.exe" "$dist/platforms/qwindows.dll" "$dist/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $(x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}'); do
    [ -f "$dist/$dll" ] && continue
    for d in "${dll_dirs[@]}"; do
      if [ -f "$d/$dll" ]; then
        cp "$d/$dll" "$dist/"
        queue+=("$dist/$dll")
        break
      fi
    done
  done
done

# The help file the build compiled must hold the help page.
readback=$(mktemp)
"$DEPS/bin/chmls" extract "$dist/Lorvane.chm" /Lorvane.html "$readback" >/dev/null 2>&1 || true
cmp -s "$readback" data/program/Lorvane.html || { echo "Lorvane.chm does not hold the help page" >&2; exit 1; }
rm -f "$readback"

(cd build && python3 -m zipfile -c "$name.zip" "$name")
echo "Windows program: build/$name.zip ($(du -k "build/$name.zip" | cut -f1) KiB)"
laid=$SECONDS

if [ $run_tests -eq 1 ]; then
  # Wine fails now and then to start a test program (no output); a second start tells
  # that from a real failure.
  ctest --preset windows-gui --repeat until-pass:2 "$@"
fi
echo "Windows program: dependencies $((deps - start)) s, build $((built - deps)) s," \
     "folder and zip $((laid - built)) s, tests $((SECONDS - laid)) s"
