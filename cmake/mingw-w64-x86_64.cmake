# Cross-builds the Windows program with Debian's mingw-w64 (g++-mingw-w64-x86-64), POSIX threads
# flavour, for 64-bit Windows:
#   cmake -S . -B build/windows-cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The generators of the glyph table run on the build machine: TSUBAHAKI_HOST_TOOLS names a
# native build tree that holds them (scripts/windows passes build/release).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TSUBAHAKI_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TSUBAHAKI_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TSUBAHAKI_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TSUBAHAKI_MINGW_PREFIX}-windres)

# Libraries and headers only from the cross tree (zlib's mingw build lives there); programs from
# the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TSUBAHAKI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
