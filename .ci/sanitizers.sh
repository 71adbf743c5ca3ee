#!/usr/bin/env bash
# Every test but the exhaustive one under AddressSanitizer and UndefinedBehaviorSanitizer,
# which find the memory errors and undefined behaviour that a passing test can hide; nothing
# may skip.
# Run alone from the clone's root: .ci/sanitizers.sh
source "$(dirname "$0")/lib.sh"

# git, for the test of dist's check of a clone, which skips without it.
ci_install cmake g++ libgtest-dev git
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBIGRID_SANITIZE=ON -DORBIGRID_WERROR=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize -LE exhaustive --no-tests=error --output-on-failure -j "$jobs"
expect_no_skips build-sanitize/Testing/Temporary/LastTest.log
expect_setting "under the sanitizers" build-sanitize/Testing/Temporary/LastTest.log \
  address_sanitizer=yes
