# Cross-build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model,
# which std::thread and std::mutex need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVALO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVALO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVALO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVALO_MINGW}-windres)
set(CMAKE_ASM_COMPILER ${KORVALO_MINGW}-gcc-posix)

# Look for libraries and headers in the MinGW tree only; programs on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVALO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The GCC runtime (libstdc++, libgcc, winpthreads) linked in, so the programs
# run on a Windows that has none of it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Windows 10 and later; the wide-character (Unicode) forms of the system calls.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")
