# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model: the
# win32 model has no std::mutex in GCC 12). Executables are linked statically against
# the compiler's runtime so that tests run under wine without copied DLLs, unless
# LORVANE_SHARED_RUNTIME is on: Qt's DLLs and the programs that load them must share one
# libstdc++, libgcc and winpthread, which then ship beside them as DLLs.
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

# Seen by the checks CMake compiles too (they read this file again without the cache).
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LORVANE_SHARED_RUNTIME LORVANE_WIN_DEPS)
if(NOT LORVANE_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
# The dependencies are static libraries: no dllimport in their headers.
set(CMAKE_C_FLAGS_INIT "-DSODIUM_STATIC -DPCRE2_STATIC")
set(CMAKE_CXX_FLAGS_INIT "-DSODIUM_STATIC -DPCRE2_STATIC")

# Qt built for Windows by scripts/build-windows-deps.sh --program; its code generators
# (moc, rcc, uic) are the build machine's Qt of the same version.
list(APPEND CMAKE_PREFIX_PATH ${LORVANE_WIN_DEPS}/qt6)
set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt")
file(GLOB LORVANE_QT_HOST_CMAKE /usr/lib/*/cmake/Qt6HostInfo)
if(LORVANE_QT_HOST_CMAKE)
  get_filename_component(LORVANE_QT_HOST_CMAKE ${LORVANE_QT_HOST_CMAKE} DIRECTORY)
  set(QT_HOST_PATH_CMAKE_DIR ${LORVANE_QT_HOST_CMAKE} CACHE PATH "The build machine's Qt CMake files")
endif()

# Built programs (table generators, tests) run under wine, with the runtime and Qt DLLs
# on wine's search path.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${LORVANE_WIN_DEPS})
