#!/usr/bin/env bash
# The build as distributions make it, with their whole flag sets, plain CMake: Fedora's
# CXXFLAGS (which give -Wall themselves) and LDFLAGS, with no build type (the project's
# default, Release) and with RelWithDebInfo. (Build type None with Debian's flags is dh's
# build, whose compile lines .ci/packages.sh and .ci/sbuild.sh check the same way.) Each builds
# with warnings as errors, with the benchmarks, every test passes, none skipped, and every
# compile line carries each flag once: the project adds none of its flags that the packager
# gave, gives the build type's own flags (RelWithDebInfo's -O2 -g -DNDEBUG) but for those the
# packager gave, and no optimisation level where the packager gave one (Release's -O3). First
# the check of the compile lines itself, on planted lines: each fault must fail it.
# Run alone from the clone's root: .ci/distribution_flags.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh
source .ci/compile_line.sh

# git, for the test of dist's check of a clone, which skips without it.
install_missing cmake g++ libgtest-dev libbenchmark-dev git
# Fedora's flags for C++ (redhat-rpm-config), less the options that name files only Fedora
# has (its redhat-hardened-cc1 and annobin compiler settings).
fedora_cxxflags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -fasynchronous-unwind-tables -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
fedora_ldflags="-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -Wl,--build-id=sha1"

echo "== The compile line check, on planted lines"
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
# A build log with the compile line of src/main.cpp that CMake writes for Fedora's flags, build
# type RelWithDebInfo ($1 after the packager's flags, $2 after the project's).
planted_log() {
  echo "/usr/bin/c++ -I/src/src $fedora_cxxflags $1 -Wextra -Wpedantic -ffp-contract=off $2 -std=c++20 -o CMakeFiles/orbigrid.dir/src/main.cpp.o -c /src/src/main.cpp" \
    >"$planted/$3.log"
  echo "$planted/$3.log"
}
expect_flags_once "$(planted_log "-DNDEBUG" "" as_built)" "$fedora_cxxflags" >/dev/null
# planted_line_row PROPERTY MESSAGE LOG GIVEN: one planted row of expect_flags_once.
planted_line_row() {
  planted "$1" "$2" expect_flags_once "$3" "$4"
}
log=$(planted_log "" -Wall wall_twice)
planted_line_row "each flag once" "-Wall comes 2 times" "$log" "$fedora_cxxflags"
log=$(planted_log "" -fcf-protection twice)
planted_line_row "each hardening flag once" "-fcf-protection comes 2 times" "$log" "$fedora_cxxflags"
log=$(planted_log "-O2 -g -DNDEBUG" "" build_type_twice)
planted_line_row "none of the packager's flags given again" "-O2 comes 2 times" "$log" "$fedora_cxxflags"
log=$(planted_log "" "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2" fortify)
planted_line_row "_FORTIFY_SOURCE once" "_FORTIFY_SOURCE comes 3 times, not once" "$log" "$fedora_cxxflags"
log=$(planted_log "-O3 -DNDEBUG" "" release_level)
planted_line_row "the packager's optimisation level alone" "optimisation levels -O2 -O3" "$log" "$fedora_cxxflags"
log=$(planted_log "" "" missing)
planted_line_row "each flag the packager gave" "-fhardened is missing" "$log" "$fedora_cxxflags -fhardened"
{ cat "$(planted_log "-DNDEBUG" "" first)"; sed 's/main[.]cpp/grid.cpp/g; s/ -Wextra / -Wextra -Wextra /' "$planted/first.log"; } >"$planted/second_file.log"
planted_line_row "every compile line, not the first alone" "the compile line of /src/src/grid.cpp" \
  "$planted/second_file.log" "$fedora_cxxflags"
echo "-c src/main.cpp.o" >"$planted/none.log"
planted_line_row "a compile line of src/main.cpp" "holds no compile line of src/main.cpp" "$planted/none.log" "$fedora_cxxflags"

# distribution_build NAME BUILD_TYPE CXXFLAGS LDFLAGS; BUILD_TYPE "default" gives none.
distribution_build() {
  local build=build-distribution-$1-$2 started=$SECONDS build_type=()
  [[ $2 == default ]] || build_type=(-DCMAKE_BUILD_TYPE="$2")
  echo "== $1: CXXFLAGS=\"$3\" LDFLAGS=\"$4\", build type $2"
  rm -rf "$build"
  mkdir "$build"
  if ! { CXXFLAGS=$3 LDFLAGS=$4 cmake -S . -B "$build" "${build_type[@]}" -DORBIGRID_TESTS=ON \
    -DCMAKE_VERBOSE_MAKEFILE=ON && cmake --build "$build" -j "$jobs"; } \
    >"$build/build.log" 2>&1; then
    tail -n 60 "$build/build.log"
    ci_fail "the $1 build with build type $2 failed (the last lines of $build/build.log above)"
  fi
  [[ -x $build/bench/orbigrid_benchmarks ]] || ci_fail "the $1 $2 build built no benchmarks"
  ci_ctest "$build"
  expect_all_tests_ran "$1 $2" "$build"
  expect_no_skips "$(ctest_report "$build")"
  expect_flags_once "$build/build.log" "$3"
  echo "   $1 $2: $((SECONDS - started)) s"
}
# No build type: the project's default, Release, adds no optimisation level to the packager's.
distribution_build fedora default "$fedora_cxxflags" "$fedora_ldflags"
distribution_build fedora RelWithDebInfo "$fedora_cxxflags" "$fedora_ldflags"
