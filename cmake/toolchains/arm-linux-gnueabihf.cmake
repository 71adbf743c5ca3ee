# Linux on 32-bit ARM, hard float.
# cmake -S . -B build-arm-linux-gnueabihf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
# Needs g++-arm-linux-gnueabihf, and qemu-user-static to run the tests.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(orbigrid_triple arm-linux-gnueabihf)
set(orbigrid_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
