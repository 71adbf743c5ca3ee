#!/usr/bin/env bash
# Clang with libc++, LLVM's C++ library, which macOS uses too: the program builds without
# warnings and the tests pass with another compiler and C++ library (GoogleTest built from
# source for it). Run alone from the clone's root: .ci/libcxx.sh
source "$(dirname "$0")/lib.sh"

ci_install cmake clang libc++-dev libc++abi-dev libgtest-dev git
CXX=clang++ cmake -S . -B build-libcxx -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
  -DORBIGRID_GTEST_FROM_SOURCE=ON -DORBIGRID_WERROR=ON
cmake --build build-libcxx -j "$jobs"
ctest --test-dir build-libcxx -LE exhaustive --no-tests=error --output-on-failure -j "$jobs"
expect_no_skips build-libcxx/Testing/Temporary/LastTest.log
expect_setting "with libc++" build-libcxx/Testing/Temporary/LastTest.log cxx_library=libc++
