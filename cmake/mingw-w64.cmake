# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model: the
# win32 model has no std::mutex in GCC 12). Executables are linked statically against
# the compiler's runtime so that tests run under wine without copied DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LORVANE_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${LORVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LORVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${LORVANE_MINGW}-windres)

# The dependency prefix made by scripts/build-windows-deps.sh.
if(DEFINED ENV{LORVANE_WIN_DEPS})
  set(LORVANE_WIN_DEPS $ENV{LORVANE_WIN_DEPS})
else()
  get_filename_component(LORVANE_WIN_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps ABSOLUTE)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${LORVANE_MINGW} ${LORVANE_WIN_DEPS})
set(CMAKE_PREFIX_PATH ${LORVANE_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${LORVANE_WIN_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The dependencies are static libraries: no dllimport in their headers.
set(CMAKE_C_FLAGS_INIT "-DSODIUM_STATIC -DPCRE2_STATIC")
set(CMAKE_CXX_FLAGS_INIT "-DSODIUM_STATIC -DPCRE2_STATIC")

# Built programs (table generators, tests) run under wine.
find_program(LORVANE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(LORVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LORVANE_WINE})
endif()
