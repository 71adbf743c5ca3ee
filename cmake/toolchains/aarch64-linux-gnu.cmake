# Linux on 64-bit ARM.
# cmake -S . -B build-aarch64-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
# Needs g++-aarch64-linux-gnu, and qemu-user-static to run the tests.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(orbigrid_triple aarch64-linux-gnu)
set(orbigrid_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
