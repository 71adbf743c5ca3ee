#!/usr/bin/env bash
# The README's second command, in the clone the first built in: it builds the tests and runs
# them; then, as the README says to ask for it, the exhaustive
# comparison of all 2^32 single-precision values, in as many slices at a time as CI has cores
# (not with --no-exhaustive: CI makes that proof once, with Debian 12's compiler, where the
# release is built).
# Run alone from the clone's root, after the README's build: .ci/readme_tests.sh [--no-exhaustive]
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

# git, as CI has it, for the test of dist's check of a clone, which skips without it.
install_missing git
readme_test_command=$(doc_commands README.md test)
echo "== README test command: $readme_test_command"
# CTest's report of each test asked for, which changes nothing else the command does.
report=$(ctest_report build)
rm -f "$report"
bash -c "$readme_test_command --output-junit $report"
expect_all_tests_ran "the README's tests" build
# In CI's own setting every case can run: a skip fails.
expect_no_skips "$report"

[[ ${1:-} != --no-exhaustive ]] || exit 0
echo "== The exhaustive comparison, asked for"
cmake -S . -B build -DORBIGRID_EXHAUSTIVE_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ci_ctest build -L exhaustive
expect_all_tests_ran "the exhaustive comparison" build -L exhaustive
expect_no_skips "$report"
