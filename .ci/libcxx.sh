#!/usr/bin/env bash
# Clang with libc++, LLVM's C++ library, which macOS uses too: the program builds without
# warnings and the tests pass with another compiler and C++ library (GoogleTest built from
# source for it). Run alone from the clone's root: .ci/libcxx.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

install_missing cmake clang libc++-dev libc++abi-dev libgtest-dev git
CXX=clang++ cmake -S . -B build-libcxx -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
  -DORBIGRID_GTEST_FROM_SOURCE=ON
cmake --build build-libcxx -j "$jobs"
ci_ctest build-libcxx -LE exhaustive
expect_all_tests_ran "with libc++" build-libcxx
expect_no_skips "$(ctest_report build-libcxx)"
expect_setting "with Clang and libc++" "$(ctest_report build-libcxx)" 'compiler=clang-*' cxx_library=libc++
