# Linux on 32-bit x86 (the compiler's default x87 floating point).
# cmake -S . -B build-i686-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
# Needs g++-i686-linux-gnu, and qemu-user-static to run the tests.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(orbigrid_triple i686-linux-gnu)
set(orbigrid_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)

# Under Debian 12's qemu-i386 (7.2), the child of fork() in a dynamically linked 32-bit x86
# program spins before it runs a line of its own; statically linked ones fork as they should.
# The tests fork to start the programs they check, so everything is linked statically here.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
