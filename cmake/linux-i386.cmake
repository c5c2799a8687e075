# Toolchain for 32-bit Linux (i386) programs built with Debian's gcc-multilib and g++-multilib and the
# i386 libraries, so that the 32-bit arithmetic and sizes the Windows programs have are tested on Linux.
# Their tests run under qemu-i386 (Debian package qemu-user), which needs no change to the system.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)

# Debian's multiarch folders: libraries and CMake packages (GTest) from lib/i386-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# ctest and gtest_discover_tests start every program of ours through the emulator; the tests that start
# the programs themselves are handed it too. -L / takes the i386 libraries from this system.
find_program(CPCTILES_QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CPCTILES_QEMU_I386} -L /)
