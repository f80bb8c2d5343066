#!/bin/sh
# Runs a Windows program of the cross-build under wine (the emulator CMake and CTest use).
# The compiler's runtime DLLs and the Windows Qt's go on wine's DLL search path, so that
# programs linked against them run from the build tree without copies beside them.
#   wine-run.sh DEPS_PREFIX PROGRAM [ARGUMENTS...]
deps=$1
shift
gcc_dlls=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix 2>/dev/null | tail -n 1)
WINEPATH="$gcc_dlls;/usr/x86_64-w64-mingw32/lib;$deps/qt6/bin${WINEPATH:+;$WINEPATH}"
export WINEPATH
export WINEDEBUG=${WINEDEBUG:--all}
exec /usr/lib/wine/wine64 "$@"
