# Linux on IBM Z, big-endian.
# cmake -S . -B build-s390x-linux-gnu -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
# Needs g++-s390x-linux-gnu, and qemu-user-static to run the tests.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(orbigrid_triple s390x-linux-gnu)
set(orbigrid_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
