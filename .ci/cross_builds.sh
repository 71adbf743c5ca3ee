#!/usr/bin/env bash
# The program and its tests built for other processors and for Windows, run under qemu-user
# and Wine (for 64-bit ARM, the developer's guide's cross build, as written): the model must not depend on the processor, its floating point, its byte order or
# the system, so each target's tests pass and the model its build writes has the one digest.
# On Windows the programs' own code writes their error lines and the preview's partial file:
# there the tests run them, under Wine, on a console too (a pseudo-terminal that `script` makes).
# Run alone from the clone's root: .ci/cross_builds.sh [TARGET...], with TARGET a toolchain
# file's name (aarch64-linux-gnu, mingw-w64-x86_64, ...); with none, all of them.
source "$(dirname "$0")/lib.sh"

all_targets=(i686-linux-gnu arm-linux-gnueabihf aarch64-linux-gnu s390x-linux-gnu mingw-w64-x86_64)
targets=("${@:-${all_targets[@]}}")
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
[[ " ${targets[*]} " == *" mingw-w64-x86_64 "* ]] || exit 0
# The Windows toolchain links statically, and the configure line says so.
grep -q '^-- orbigrid: static link, because CMAKE_EXE_LINKER_FLAGS give -static$' \
  build-cross-mingw-w64-x86_64-Release/ci-build.log || ci_fail "the Windows build's configure does not say it links statically"
