# Cross-compiling both tools for Windows with Debian's mingw-w64; the including file sets the target.
# mingwTarget: i686-w64-mingw32 (the 32-bit programs we ship) or x86_64-w64-mingw32.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model's g++ is the complete one; with a static runtime it needs no DLL either.
find_program(CMAKE_C_COMPILER NAMES ${mingwTarget}-gcc-posix ${mingwTarget}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingwTarget}-g++-posix ${mingwTarget}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingwTarget}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingwTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A program that runs on a bare Windows: the C and C++ runtimes and the thread library linked in, so it
# needs no DLL beyond the system's own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
