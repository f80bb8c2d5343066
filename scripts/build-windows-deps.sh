#!/usr/bin/env bash
# Builds the libraries of the Windows cross-build (x86_64-w64-mingw32, static) from
# Debian's own source packages, Debian's patches applied, into a prefix, and installs the
# cross compiler and wine. Each library's licence texts go to licenses/ of the prefix.
# Idempotent: a library whose stamp is in the prefix is skipped while its recipe (the
# function that builds it and the toolchain file) and its Debian source revision (for Qt:
# the build machine's Qt) are unchanged.
#
#   build-windows-deps.sh [--program | --check-program]
#   --program          also Qt 6 (as DLLs) and the help compiler, for the Windows program
#   --check-program    only tells (exit 0 or 1) whether Qt and the help compiler are built
#   LORVANE_WIN_DEPS   the prefix (default build/windows-deps); CI keeps it in a cache folder
#   LORVANE_WIN_JOBS   parallel jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
PREFIX=${LORVANE_WIN_DEPS:-$ROOT/build/windows-deps}
JOBS=${LORVANE_WIN_JOBS:-$(nproc)}
HOST=x86_64-w64-mingw32
CC=$HOST-gcc-posix
CXX=$HOST-g++-posix

source "$ROOT/scripts/apt.sh"

install_packages() {
  local missing need_src=0 packages=(g++-mingw-w64-x86-64-posix wine wine64 fonts-dejavu-core tcl dpkg-dev cmake
                                     ninja-build libsimpleini-dev googletest xz-utils autoconf automake libtool)
  # Qt for Windows is built from the source of the build machine's Qt, whose tools it uses.
  [ $program -eq 1 ] && packages+=(qt6-base-dev)
  mapfile -t missing < <(apt_missing "${packages[@]}")
  grep -Eqs '^Types:.*deb-src|^deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/* || need_src=1
  [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
  # Source packages: add deb-src to the machine's own Debian entries (no address written here).
  local f line
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^URIs:.*debian' "$f" || continue
    $SUDO sed -i -E '/^Types:/{/deb-src/!s/$/ deb-src/}' "$f"
  done
  if [ -f /etc/apt/sources.list ]; then
    while read -r line; do
      grep -qxF "deb-src${line#deb}" /etc/apt/sources.list || echo "deb-src${line#deb}" | $SUDO tee -a /etc/apt/sources.list >/dev/null
    done < <(grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list || true)
  fi
  if [ ${#missing[@]} -eq 0 ]; then $SUDO apt-get update -qq; else apt_install "${missing[@]}"; fi
}

mkdir -p "$PREFIX"/{include,lib/pkgconfig,src}
SRC=$PREFIX/src

# source_version PACKAGE: the newest revision of a Debian source package whose source the
# archive serves (now and then a security update's source is not), its files kept in $SRC.
source_version() {
  local pkg=$1 v
  for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r -V); do
    if [ -f "$SRC/${pkg}_${v#*:}.dsc" ] ||
       (cd "$SRC" && apt-get source --download-only "$pkg=$v" >/dev/null 2>&1); then
      echo "$v"
      return 0
    fi
    echo "the source of $pkg $v is not served; an older revision is taken" >&2
  done
  echo "no source of $pkg can be fetched" >&2
  return 1
}

# unpack PACKAGE: its source as Debian builds it (dpkg-source applies the patches) in a
# fresh folder, whose name is printed; the licence texts go to licenses/PACKAGE.
unpack() {
  local pkg=$1 v=${VERSION[$1]} dir=$SRC/$1-${VERSION[$1]} f
  rm -rf "$dir"
  dpkg-source -x "$SRC/${pkg}_${v#*:}.dsc" "$dir" >/dev/null 2>"$SRC/$pkg-unpack.log" ||
    { cat "$SRC/$pkg-unpack.log" >&2; return 1; }
  mkdir -p "$PREFIX/licenses/$pkg"
  cp "$dir/debian/copyright" "$PREFIX/licenses/$pkg/copyright"
  for f in LICENSE LICENSE.md LICENSE.txt LICENCE COPYING; do
    [ -f "$dir/$f" ] && cp "$dir/$f" "$PREFIX/licenses/$pkg/$f"
  done
  echo "$dir"
}

# A stamp (.built-LIB) holds the digest of the recipe that built it: a changed recipe
# builds again. Beside it, .source-LIB names the Debian source revision it was built
# from (for Qt the build machine's Qt, whose source it is): a new revision builds again.
recipe() { { declare -f "build_$1" "install_$1" 2>/dev/null || true; cat "$ROOT/cmake/mingw-w64.cmake"; } | sha256sum | cut -c1-16; }
source_of() {
  case $1 in
    qt | qtlicenses) echo "qt6-base $(dpkg-query -W -f='${Version}' qt6-base-dev)" ;;
    pcre2 | sqlite3 | odpic | zlib | freetype) echo "$1 ${VERSION[$1]}" ;;
    libpng) echo "libpng1.6 ${VERSION[libpng1.6]}" ;;
    sodium) echo "libsodium ${VERSION[libsodium]}" ;;
  esac
}
done_stamp() {
  [ -f "$PREFIX/.built-$1" ] || return 1
  if [ "$(cat "$PREFIX/.built-$1")" = "$(recipe "$1")" ]; then
    local want; want=$(source_of "$1")
    [ "$(cat "$PREFIX/.source-$1" 2>/dev/null)" = "$want" ] && return 0
    # A Qt built before the revision was recorded: its source is the one kept in $SRC/qt.
    if [ "$1" = qt ] && [ ! -f "$PREFIX/.source-qt" ] && [ -f "$SRC/qt/qt6-base_${want#* }.dsc" ]; then
      echo "$want" >"$PREFIX/.source-qt"
      return 0
    fi
  fi
  rm -f "$PREFIX/.built-$1" "$PREFIX/.source-$1"
  return 1
}
stamp() { recipe "$1" >"$PREFIX/.built-$1"; source_of "$1" >"$PREFIX/.source-$1"; echo "built $1"; }

build_pcre2() {
  done_stamp pcre2 && return 0
  local dir; dir=$(unpack pcre2)
  rm -rf "$dir/_win" && mkdir "$dir/_win" && cd "$dir/_win"
  ../configure --host=$HOST CC=$CC --prefix="$PREFIX" --disable-shared --enable-static \
      --enable-unicode --enable-pcre2-16 --disable-pcre2grep-libz --disable-pcre2grep-libbz2 >/dev/null
  make -j"$JOBS" libpcre2-8.la libpcre2-16.la >/dev/null
  make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA >/dev/null
  cd "$ROOT"; stamp pcre2
}

build_sqlite3() {
  done_stamp sqlite3 && return 0
  local dir; dir=$(unpack sqlite3)
  # The amalgamation is made with the build machine's tools (tclsh), then cross-compiled.
  rm -rf "$dir/_amal" && mkdir "$dir/_amal" && cd "$dir/_amal"
  ../configure --disable-tcl >/dev/null
  make -j"$JOBS" sqlite3.c >/dev/null
  $CC -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -c sqlite3.c -o sqlite3.o
  $HOST-ar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$PREFIX/include/"
  cd "$ROOT"; stamp sqlite3
}

build_odpic() {
  done_stamp odpic && return 0
  local dir; dir=$(unpack odpic)
  rm -rf "$dir/_win" && mkdir "$dir/_win" && cd "$dir/_win"
  local c
  for c in ../src/*.c; do $CC -O2 -I../include -c "$c" & done; wait
  $HOST-ar rcs "$PREFIX/lib/libodpic.a" ./*.o
  cp ../include/dpi.h "$PREFIX/include/"
  cd "$ROOT"; stamp odpic
}

build_sodium() {
  done_stamp sodium && return 0
  local dir; dir=$(unpack libsodium)
  # Debian's upstream tarball is the repository snapshot: configure is generated here.
  [ -x "$dir/configure" ] || (cd "$dir" && autoreconf -fi >/dev/null 2>&1)
  rm -rf "$dir/_win" && mkdir "$dir/_win" && cd "$dir/_win"
  ../configure --host=$HOST CC=$CC --prefix="$PREFIX" --disable-shared --enable-static >/dev/null
  make -j"$JOBS" >/dev/null && make install >/dev/null
  cd "$ROOT"; stamp sodium
}

build_gtest() {
  done_stamp gtest && return 0
  rm -rf "$SRC/gtest-build"
  cmake -S /usr/src/googletest -B "$SRC/gtest-build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$SRC/gtest-build" -j"$JOBS" >/dev/null
  cmake --install "$SRC/gtest-build" >/dev/null
  stamp gtest
}

# The libraries Qt uses in place of the copies its source bundles (for the program only).
build_zlib() {
  done_stamp zlib && return 0
  local dir; dir=$(unpack zlib)
  # The library's own sources, compiled as its makefiles do (Debian's source has no
  # Windows makefile).
  rm -rf "$dir/_win" && mkdir "$dir/_win" && cd "$dir/_win"
  local c
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    $CC -O2 -I.. -c "../$c.c" &
  done
  wait
  $HOST-ar rcs "$PREFIX/lib/libz.a" ./*.o
  cp ../zlib.h ../zconf.h "$PREFIX/include/"
  cd "$ROOT"; stamp zlib
}

build_libpng() {
  done_stamp libpng && return 0
  local dir; dir=$(unpack libpng1.6)
  rm -rf "$dir/_win" && mkdir "$dir/_win" && cd "$dir/_win"
  ../configure --host=$HOST CC=$CC --prefix="$PREFIX" --disable-shared --enable-static \
      CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" >/dev/null
  make -j"$JOBS" libpng16.la >/dev/null
  make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
      install-pkgconfigDATA install-header-links install-library-links >/dev/null
  cd "$ROOT"; stamp libpng
}

build_freetype() {
  done_stamp freetype && return 0
  local dir; dir=$(unpack freetype)
  # Fonts on Windows come as TrueType and OpenType files: no PNG glyphs. Its gzip reader
  # takes the zlib above, as Debian's does: its own copy of zlib would clash with it in Qt.
  cmake -S "$dir" -B "$dir/_win" -G Ninja -Wno-dev \
      -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$dir/_win" -j"$JOBS" >/dev/null
  cmake --install "$dir/_win" >/dev/null
  cd "$ROOT"; stamp freetype
}

install_simpleini() {
  done_stamp simpleini && return 0
  cp /usr/include/SimpleIni.h "$PREFIX/include/"
  [ -f /usr/include/ConvertUTF.h ] && cp /usr/include/ConvertUTF.h "$PREFIX/include/"
  stamp simpleini
}

# Qt 6 base as DLLs for the Windows program. The source is Debian's, with Debian's patches
# applied, of the very version installed on this machine: its moc, rcc and uic generate
# the code of the cross-build. What the program does not use is left out.
build_qt() {
  # Qt links these in: a library built again builds Qt again.
  local lib
  for lib in zlib libpng pcre2 freetype; do
    [ "$PREFIX/.built-$lib" -nt "$PREFIX/.built-qt" ] && rm -f "$PREFIX/.built-qt"
  done
  done_stamp qt && return 0
  local version dir build
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
  dir=$SRC/qt6-base-$version
  if [ ! -f "$dir/CMakeLists.txt" ]; then
    mkdir -p "$SRC/qt"
    (cd "$SRC/qt" && apt-get source --download-only "qt6-base=$version" >/dev/null 2>&1 ||
      apt-get source --download-only "qt6-base=$version")
    rm -rf "$dir"
    dpkg-source -x "$SRC/qt/qt6-base_${version#*:}.dsc" "$dir" >/dev/null
  fi
  build=$SRC/qt-build
  # A build this recipe configured and that stopped halfway (a failure, a session's end)
  # goes on where it stopped; any other starts afresh.
  if [ "$(cat "$build/.lorvane-recipe" 2>/dev/null)" != "$(recipe qt)" ]; then
    rm -rf "$build"
    # Compression, PNG, regular expressions and FreeType from the Debian-built static
    # libraries above (Debian's fixes applied), linked into Qt's DLLs, so that no other DLL
    # is needed; HarfBuzz, double-conversion, md4c and the small hash and CBOR code stay
    # Qt's own copies. JPEG would only go into a plugin the program does not ship. The
    # Wintab headers are not in Debian's source, hence no tablet events.
    cmake -S "$dir" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DLORVANE_SHARED_RUNTIME=ON \
        -DLORVANE_WIN_DEPS="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX/qt6" \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_system_zlib=ON -DFEATURE_system_pcre2=ON -DFEATURE_system_png=ON \
        -DFEATURE_system_freetype=ON -DFEATURE_jpeg=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_doubleconversion=OFF >"$SRC/qt-configure.log" 2>&1 ||
      { tail -n 40 "$SRC/qt-configure.log" >&2; return 1; }
    recipe qt >"$build/.lorvane-recipe"
  fi
  cmake --build "$build" -j"$JOBS" >"$SRC/qt-build.log" 2>&1 || { tail -n 40 "$SRC/qt-build.log" >&2; return 1; }
  cmake --install "$build" >/dev/null
  # Which of the third-party folders of Qt's source went into the DLLs the program ships
  # (their compiled files and the files those include), for the notice.
  ninja -C "$build" -t deps | awk '
    /^[^ \t]/ { keep = $0 ~ /\/(Core|Gui|Widgets|QWindowsIntegrationPlugin|QWindowsVistaStylePlugin|Bundled[A-Za-z0-9]*)\.dir\// }
    keep && match($0, /\/src\/3rdparty\/[^\/]+\//) { print substr($0, RSTART + 14, RLENGTH - 15) }' |
    sort -u >"$PREFIX/qt6/shipped-3rdparty.txt"
  # The build tree (about 2 GB) and the unpacked source go; the downloaded source stays.
  rm -rf "$build" "$dir"
  stamp qt
}

# Qt's licence texts and those of the code it bundles into the shipped DLLs, from the kept
# source of the Qt built above: its LICENSES folder, Debian's copyright and the files of
# each bundled folder; qt6/bundled.txt names each bundled library, its version, licence
# and folder (name|version|licence|folder), for the notice.
install_qtlicenses() {
  [ "$PREFIX/.built-qt" -nt "$PREFIX/.built-qtlicenses" ] && rm -f "$PREFIX/.built-qtlicenses"
  done_stamp qtlicenses && return 0
  local version out=$PREFIX/licenses/qt6-base tmp dir
  version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
  tmp=$(mktemp -d)
  tar xf "$SRC/qt/qt6-base_${version#*:}.debian.tar.xz" -C "$tmp" debian/copyright
  tar xf "$(ls "$SRC"/qt/qt6-base_*.orig.tar.xz | head -n 1)" -C "$tmp" --wildcards --no-wildcards-match-slash \
      '*/LICENSES/*' '*/src/3rdparty/*/LICEN[CS]E*' '*/src/3rdparty/*/COPYING*' '*/src/3rdparty/*/*/LICENSE*' \
      '*/src/3rdparty/*/qt_attribution.json'
  rm -rf "$out" && mkdir -p "$out"
  cp "$tmp/debian/copyright" "$out/copyright"
  cp -r "$tmp"/*/LICENSES "$out/"
  : >"$PREFIX/qt6/bundled.txt"
  while read -r dir; do
    (cd "$tmp"/*/src/3rdparty && find "$dir" -type f ! -name qt_attribution.json 2>/dev/null | while read -r f; do
       mkdir -p "$out/3rdparty/$(dirname "$f")" && cp "$f" "$out/3rdparty/$f"; done)
    [ -f "$(echo "$tmp"/*/src/3rdparty/"$dir"/qt_attribution.json)" ] || { echo "$dir|||src/3rdparty/$dir" >>"$PREFIX/qt6/bundled.txt"; continue; }
    python3 -c '
import json, sys
entries = json.loads(open(sys.argv[1], encoding="utf-8").read(), strict=False)
for e in entries if isinstance(entries, list) else [entries]:
    print("|".join([e["Name"], e.get("Version") or "", e.get("License") or "", "src/3rdparty/" + sys.argv[2]]))
' "$(echo "$tmp"/*/src/3rdparty/"$dir"/qt_attribution.json)" "$dir" >>"$PREFIX/qt6/bundled.txt"
  done <"$PREFIX/qt6/shipped-3rdparty.txt"
  rm -rf "$tmp"
  stamp qtlicenses
}

# The help compiler (chmcmd of Free Pascal's utilities). Where the package is not installed,
# its binaries are unpacked into the prefix rather than installing it with its dependencies.
install_chmcmd() {
  done_stamp chmcmd && return 0
  mkdir -p "$PREFIX/bin"
  if command -v chmcmd >/dev/null && command -v chmls >/dev/null; then
    ln -sf "$(command -v chmcmd)" "$PREFIX/bin/chmcmd"
    ln -sf "$(command -v chmls)" "$PREFIX/bin/chmls"
  else
    local tmp; tmp=$(mktemp -d)
    (cd "$tmp" && apt-get download fp-utils-3.2.2 >/dev/null 2>&1 || apt-get download fp-utils-3.2.2)
    dpkg -x "$tmp"/fp-utils-3.2.2_*.deb "$tmp/root"
    local tool path
    for tool in chmcmd chmls; do
      path=$(find "$tmp/root" -name "$tool*" -type f | head -n 1)
      [ -n "$path" ] || { echo "$tool is not in fp-utils" >&2; rm -rf "$tmp"; return 1; }
      install -m 755 "$path" "$PREFIX/bin/$tool"
    done
    rm -rf "$tmp"
  fi
  stamp chmcmd
}

program=0 check=0
for arg in "$@"; do
  case $arg in
    --program) program=1 ;;
    --check-program) check=1 ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done

# --check-program: exits 0 when the slow part of the program's dependencies (Qt and the
# help compiler) is built in the prefix by the current recipe from the current source, 1
# when it would be built again; builds, installs and removes nothing.
if [ $check -eq 1 ]; then
  for lib in chmcmd qt; do
    [ -f "$PREFIX/.built-$lib" ] && [ "$(cat "$PREFIX/.built-$lib")" = "$(recipe "$lib")" ] || exit 1
  done
  command -v dpkg-query >/dev/null && [ "$(cat "$PREFIX/.source-qt" 2>/dev/null)" = "$(source_of qt 2>/dev/null)" ] || exit 1
  exit 0
fi

install_packages
export LORVANE_WIN_DEPS=$PREFIX
start=$SECONDS
declare -A VERSION
sources=(pcre2 sqlite3 odpic libsodium)
[ $program -eq 1 ] && sources+=(zlib libpng1.6 freetype)
for pkg in "${sources[@]}"; do
  VERSION[$pkg]=$(source_version "$pkg")
done
build_pcre2 &
build_sqlite3 &
build_odpic &
build_sodium &
install_simpleini
wait
build_gtest
libs=(pcre2 sqlite3 odpic sodium gtest simpleini)
if [ $program -eq 1 ]; then
  install_chmcmd
  build_zlib
  build_libpng &
  build_freetype &
  wait
  build_qt
  install_qtlicenses
  libs+=(chmcmd zlib libpng freetype qt qtlicenses)
fi
for lib in "${libs[@]}"; do
  done_stamp "$lib" || { echo "the $lib build failed" >&2; exit 1; }
done
echo "Windows dependencies ready in $PREFIX ($((SECONDS - start)) s)"
