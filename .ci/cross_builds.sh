#!/usr/bin/env bash
# The program and its tests built for other processors and for Windows, run under qemu-user
# and Wine (for 64-bit ARM, the developer's guide's cross build, as written): the model must not depend on the processor, its floating point, its byte order or
# the system, so each target's tests pass and the model its build writes has the one digest.
# On Windows the programs' own code writes their error lines and the preview's partial file:
# there the tests run them, under Wine, on a console too (a pseudo-terminal that `script` makes).
# Run alone from the clone's root: .ci/cross_builds.sh [TARGET...], with TARGET a toolchain
# file's name (aarch64-linux-gnu, mingw-w64-x86_64, ...); with none, all of them.
# After the builds, each build's check (expect_cross_build) is given planted copies of the
# first Linux build's and of the Windows build's results, one row for each thing it claims.
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

# Builds the program and the tests for the toolchain file cmake/toolchains/$1.cmake and build
# type $2, runs the tests under its emulator (further arguments go to ctest), and checks them
# and the add-on's model (expect_cross_build).
check_target() {
  local toolchain=$1 build_type=$2
  shift 2
  local build="build-cross-$toolchain-$build_type"
  local started=$SECONDS
  echo "== $toolchain, $build_type"
  mkdir -p "$build"
  if ! { cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type" &&
    cmake --build "$build" -j "$jobs"; } >"$build/ci-build.log" 2>&1; then
    cat "$build/ci-build.log"
    exit 1
  fi
  ci_ctest "$build" "$@"
  built+=("$build")
  expect_cross_build "$toolchain $build_type" "$build"
  echo "   $toolchain $build_type: $((SECONDS - started)) s"
}

# What a cross build's tests skip, and why, where everything they need is at hand (the
# emulator, and for Windows Wine and `script` for the console): a Linux build for another
# processor, the close that a seccomp filter makes fail, which the emulator's own system calls
# would meet; a Windows build, the tests that are POSIX-only, in one stand-in.
cross_build_skips() {
  if grep -q '^CMAKE_TOOLCHAIN_FILE:.*/mingw[^/]*$' "$1/CMakeCache.txt"; then
    echo "orbigrid_program_tests: the program, tool, add-on and manual page tests start programs with fork and exec, as another user and under limits: POSIX systems only"
  else
    local row
    for row in the_final_close_fails the_final_close_fails_with_standard_error_closed; do
      echo "Rows/FailureCase.EndsWithADiagnosticAndANonZeroStatus/$row: a close is made to fail by a seccomp filter: native Linux builds only"
    done
  fi
}

# expect_cross_build WHAT BUILD: the cross build in the folder BUILD ran all its tests, as its
# report shows, skipping only what cross_build_skips names, and wrote the exact model (through
# the emulator) for the add-on.
expect_cross_build() {
  expect_all_tests_ran "$1" "$2"
  expect_skips "$(cross_build_skips "$2")" "$(ctest_report "$2")"
  expect_model "$1: $2/addon/orbigrid/models/orbigrid.cmod" <"$2/addon/orbigrid/models/orbigrid.cmod"
  echo "   $1: the exact model"
}


all_targets=(i686-linux-gnu arm-linux-gnueabihf aarch64-linux-gnu s390x-linux-gnu mingw-w64-x86_64)
targets=("${@:-${all_targets[@]}}")
built=()
# GoogleTest is built from its sources for each target; git for the test of dist's check of a
# clone, which skips without it.
install_missing cmake libgtest-dev git
for target in "${targets[@]}"; do
  case $target in
  mingw-w64-x86_64) install_missing g++-mingw-w64-x86-64 wine wine64 bsdutils ;;
  # The guide's commands install its compiler.
  aarch64-linux-gnu) ;;
  *-linux-gnu*) [[ -e cmake/toolchains/$target.cmake ]] || ci_fail "no toolchain file for $target"
    install_missing "g++-$target" qemu-user-static ;;
  *) ci_fail "no cross target $target: the targets are ${all_targets[*]}" ;;
  esac
done

for target in "${targets[@]}"; do
  case $target in
  # The developer's guide's cross build for 64-bit ARM ("### Other processors"), as written, in
  # one shell: it installs what it needs and finds the emulator itself.
  aarch64-linux-gnu)
    echo "== aarch64-linux-gnu: the developer's guide's cross build"
    rm -f "$(ctest_report build-arm64)"
    run_doc_commands docs/DEVELOPMENT.md cross-build "--output-junit $(ctest_report build-arm64)" ||
      ci_fail "docs/DEVELOPMENT.md: the cross build failed"
    grep -q '^ORBIGRID_QEMU:FILEPATH=/' build-arm64/CMakeCache.txt ||
      ci_fail "the guide's cross build found no emulator: $(grep '^ORBIGRID_QEMU' build-arm64/CMakeCache.txt)"
    built+=(build-arm64)
    expect_cross_build "the guide's arm64 build, under $(sed -n 's/^ORBIGRID_QEMU:FILEPATH=//p' build-arm64/CMakeCache.txt)" build-arm64 ;;
  # 32-bit x86 with and without optimisation: its x87 unit is where unrounded floats show.
  i686-linux-gnu)
    check_target i686-linux-gnu Release
    check_target i686-linux-gnu Debug ;;
  # Now and then a Windows program starts just as Wine's server, idle a moment, shuts down,
  # and dies with "wine client error:0: recvmsg: Connection reset by peer" before its first
  # line. A test that fails is run again, up to three times in all: a fault of the program
  # fails every time.
  mingw-w64-x86_64) check_target mingw-w64-x86_64 Release --repeat until-pass:3 ;;
  *) check_target "$target" Release ;;
  esac
done

# plant_cross_build BUILD NAME KIND: a folder $planted/NAME that stands for the cross build BUILD:
# the tests BUILD defines (ctest reads them from there), BUILD's cache, and BUILD's report and
# model, with the one change KIND: a test changed in the report (plant_report), "model" the
# model one byte off, "none" nothing.
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
plant_cross_build() {
  local build=$1 folder=$planted/$2 kind=$3
  mkdir -p "$folder/Testing" "$folder/addon/orbigrid/models"
  printf 'subdirs("%s")\n' "$ci_root/$build" >"$folder/CTestTestfile.cmake"
  cp "$build/CMakeCache.txt" "$folder/"
  cp "$build/addon/orbigrid/models/orbigrid.cmod" "$folder/addon/orbigrid/models/"
  case $kind in
  none | model) cp "$(ctest_report "$build")" "$(ctest_report "$folder")" ;;
  *) plant_report "$(ctest_report "$build")" "$kind" >"$(ctest_report "$folder")" ;;
  esac
  if [[ $kind == model ]]; then
    # The 2 of "25.2000008" in the spokes' first outer vertex made a 3.
    sed -i '0,/25\.2000008/s//25.3000008/' "$folder/addon/orbigrid/models/orbigrid.cmod"
    ! cmp -s "$build/addon/orbigrid/models/orbigrid.cmod" "$folder/addon/orbigrid/models/orbigrid.cmod" ||
      ci_fail "no byte of the model changed"
  fi
  echo "$folder"
}

# The rows of expect_cross_build, on the first Linux build and on the Windows build made here;
# each planted copy is first seen to pass unchanged.
linux=$(printf '%s\n' "${built[@]}" | grep -v -m1 mingw || true)
windows=$(printf '%s\n' "${built[@]}" | grep -m1 mingw || true)
for build in $linux $windows; do
  echo "== expect_cross_build on planted copies of $build"
  expect_cross_build "$build, copied" "$(plant_cross_build "$build" "$build-none" none)" >/dev/null
  planted "every test defined run" "tests ran, expected" \
    expect_cross_build "$build, one test left out" "$(plant_cross_build "$build" "$build-drop" drop)"
  planted "every test passing" "of the tests failed" \
    expect_cross_build "$build, one test failed" "$(plant_cross_build "$build" "$build-fail" fail)"
  planted "every test enabled" "disabled, never run" \
    expect_cross_build "$build, one test disabled" "$(plant_cross_build "$build" "$build-disable" disable)"
  planted "only the skips cross_build_skips names" "skipped, not expected" \
    expect_cross_build "$build, one skip more" "$(plant_cross_build "$build" "$build-skip" skip)"
  planted "every skip cross_build_skips names" "expected to skip, did not" \
    expect_cross_build "$build, one expected skip run" "$(plant_cross_build "$build" "$build-run" run)"
  planted "the exact model" "the model has SHA-256" \
    expect_cross_build "$build, a model one byte off" "$(plant_cross_build "$build" "$build-model" model)"
done
# check_target stops at a build that fails, showing its log.
planted "a build that configures and builds" "Could not find toolchain file" check_target no-such-toolchain Release
rm -rf build-cross-no-such-toolchain-Release

if [[ -n $windows ]]; then
  # The Windows toolchain links statically, and the configure line says so.
  grep -q '^-- orbigrid: static link, because CMAKE_EXE_LINKER_FLAGS give -static$' \
    build-cross-mingw-w64-x86_64-Release/ci-build.log || ci_fail "the Windows build's configure does not say it links statically"
fi
