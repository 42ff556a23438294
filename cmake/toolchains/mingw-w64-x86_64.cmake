# Cross-build for 64-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-x86-64-posix); the built programs and tests run under Wine
# (wine64). Used by the `windows` preset:
#   cmake --workflow --preset windows
# or by hand:
#   cmake -S . -B build-windows \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NORVANE_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix thread model: its libstdc++ has std::thread, std::mutex and the
# rest of the standard thread support, which the win32 model of this compiler
# generation lacks.
find_program(NORVANE_MINGW_CXX NAMES ${NORVANE_MINGW_TRIPLE}-g++-posix)
find_program(NORVANE_MINGW_CC NAMES ${NORVANE_MINGW_TRIPLE}-gcc-posix)
if(NOT NORVANE_MINGW_CXX OR NOT NORVANE_MINGW_CC)
  message(FATAL_ERROR
    "${NORVANE_MINGW_TRIPLE}-g++-posix not found: install the Debian package "
    "g++-mingw-w64-x86-64-posix to cross-build for Windows.")
endif()
set(CMAKE_CXX_COMPILER ${NORVANE_MINGW_CXX})
set(CMAKE_C_COMPILER ${NORVANE_MINGW_CC})
set(CMAKE_RC_COMPILER ${NORVANE_MINGW_TRIPLE}-windres)

# Libraries and packages for the target: the toolchain's own, and whatever
# the caller adds (-DCMAKE_FIND_ROOT_PATH=<a Windows install prefix>).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${NORVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks only at packages built for the target, never at the
# host's .pc files (whose headers and libraries are Linux ones).
set(pkg_config_libdir "")
foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
  string(APPEND pkg_config_libdir "${root}/lib/pkgconfig:${root}/share/pkgconfig:")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_libdir}")
set(ENV{PKG_CONFIG_PATH} "")

# Link the compiler's runtime (libgcc, libstdc++, winpthread) into every
# executable and DLL, so that the outputs need no DLL besides each other and
# the system's, and run under Wine without a runtime on the path (status
# 0xC0000135 otherwise).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Tests, test discovery and anything else CMake runs for the target go
# through Wine (see wine-run.sh for why a wrapper).
find_program(NORVANE_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT NORVANE_WINE64)
  message(FATAL_ERROR
    "wine64 not found (looked on PATH and in /usr/lib/wine): install the Debian "
    "package wine64 to run the Windows tests, or pass -DNORVANE_WINE64=<path>.")
endif()
get_filename_component(NORVANE_WINE_DIR ${NORVANE_WINE64} DIRECTORY)
find_program(NORVANE_WINESERVER NAMES wineserver64 wineserver
  HINTS ${NORVANE_WINE_DIR} NO_CMAKE_FIND_ROOT_PATH)
if(NOT NORVANE_WINESERVER)
  message(FATAL_ERROR
    "wineserver not found beside ${NORVANE_WINE64}: the Debian package wine64 "
    "is incomplete; pass -DNORVANE_WINESERVER=<path>.")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${NORVANE_WINE64} ${NORVANE_WINESERVER})
