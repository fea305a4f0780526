# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# std::mutex), and runs what it built under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXLO_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${VEXLO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXLO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXLO_MINGW}-windres)

# The cross-built dependencies (scripts/windows.sh) and the compilers' own tree; never the
# build machine's libraries.
set(VEXLO_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps" CACHE PATH
    "The cross-built dependencies")
set(CMAKE_FIND_ROOT_PATH /usr/${VEXLO_MINGW} ${VEXLO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${VEXLO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# vexlo.exe needs only the system's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

# wine, through a script that starts a program once more when wine could not start it at all.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
