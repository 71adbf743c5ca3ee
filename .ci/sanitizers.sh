#!/usr/bin/env bash
# The Debug build, with the benchmarks (Google Benchmark), and every test but the exhaustive
# one under AddressSanitizer and UndefinedBehaviorSanitizer, which find the memory errors and
# undefined behaviour that a passing test can hide; nothing may skip.
# Run alone from the clone's root: .ci/sanitizers.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

# git, for the test of dist's check of a clone, which skips without it.
install_missing cmake g++ libgtest-dev git libbenchmark-dev
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORBIGRID_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
[[ -x build-sanitize/bench/orbigrid_benchmarks ]] || ci_fail "the Debug build built no benchmarks"
ci_ctest build-sanitize -LE exhaustive
expect_all_tests_ran "under the sanitizers" build-sanitize
expect_no_skips "$(ctest_report build-sanitize)"
expect_setting "under the sanitizers" "$(ctest_report build-sanitize)" address_sanitizer=yes
