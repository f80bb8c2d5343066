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
cmake --build --preset windows-gui -j"${LORVANE_WIN_JOBS:-$(nproc)}"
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

# Release binaries without their symbols: the runtime DLLs alone shrink from 26 MB to 3 MB.
find "$dist" -iname '*.exe' -o -iname '*.dll' | while read -r f; do x86_64-w64-mingw32-strip --strip-unneeded "$f"; done

# The licence texts of everything the folder holds besides the program, and a notice
# naming each part, the Debian source revision it was built from and where that is.
mkdir -p "$dist/licenses"
cp -r "$DEPS/licenses/." "$dist/licenses/"
source_of() { dpkg-query -W -f='${source:Package} ${source:Version}' "$1"; }
declare -A host_docs=([gcc-runtime]=gcc-mingw-w64-x86-64-posix-runtime [mingw-w64]=mingw-w64-x86-64-dev
                      [simpleini]=libsimpleini-dev)
for part in "${!host_docs[@]}"; do
  mkdir -p "$dist/licenses/$part"
  cp "/usr/share/doc/${host_docs[$part]}/copyright" "$dist/licenses/$part/copyright" 2>/dev/null ||
    cp "/usr/share/doc/$(source_of "${host_docs[$part]}" | cut -d' ' -f1)/copyright" "$dist/licenses/$part/copyright"
done
cp /usr/share/common-licenses/GPL-3 "$dist/licenses/gcc-runtime/GPL-3"
built() { cat "$DEPS/.source-$1"; }
{
  echo "Lorvane $version for 64-bit Windows"
  echo
  echo "Besides Lorvane itself this folder holds the libraries below, built from Debian 12's"
  echo "source packages with Debian's patches applied. Each line names the source package and"
  echo "revision: its source is at https://sources.debian.org/src/<package>/<revision>/ and"
  echo "\`apt-get source <package>=<revision>\` fetches it. The licence texts are in licenses\\."
  echo
  echo "- Qt 6 base ($(built qt)), LGPL-3.0: Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll,"
  echo "  platforms\\qwindows.dll, styles\\qwindowsvistastyle.dll (licenses\\qt6-base). Besides the"
  echo "  libraries below, which it is linked with, it holds these copies from its own source"
  echo "  (the folder named, in the same source package; licenses\\qt6-base\\3rdparty):"
  while IFS='|' read -r lib version licence folder; do
    echo "  - $lib${version:+ $version}${licence:+, $licence}: $folder"
  done <"$DEPS/qt6/bundled.txt"
  echo "- zlib ($(built zlib)), Zlib, linked into the Qt DLLs (licenses\\zlib)"
  echo "- libpng ($(built libpng)), libpng-2.0, linked into the Qt DLLs (licenses\\libpng1.6)"
  echo "- FreeType ($(built freetype)), FTL or GPL-2.0, linked into the Qt DLLs (licenses\\freetype)"
  echo "- PCRE2 ($(built pcre2)), BSD-3-Clause, linked into lorvane.exe and the Qt DLLs (licenses\\pcre2)"
  echo "- SQLite ($(built sqlite3)), public domain, linked into lorvane.exe (licenses\\sqlite3)"
  echo "- ODPI-C ($(built odpic)), UPL-1.0 or Apache-2.0, linked into lorvane.exe (licenses\\odpic)"
  echo "- libsodium ($(built sodium)), ISC, linked into lorvane.exe (licenses\\libsodium)"
  echo "- SimpleIni ($(source_of libsimpleini-dev)), MIT, compiled into lorvane.exe (licenses\\simpleini)"
  gcc=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime | sed -E 's/\+[0-9.]+(\+b[0-9]+)?$//')
  echo "- The GCC runtime ($(source_of gcc-mingw-w64-x86-64-posix-runtime), GCC $gcc), GPL-3.0 with"
  echo "  the GCC Runtime Library Exception: libstdc++-6.dll, libgcc_s_seh-1.dll (licenses\\gcc-runtime)"
  echo "- winpthreads of MinGW-w64 ($(source_of mingw-w64-x86-64-dev)), MIT: libwinpthread-1.dll"
  echo "  (licenses\\mingw-w64)"
} | sed 's/$/\r/' >"$dist/NOTICE.txt"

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
