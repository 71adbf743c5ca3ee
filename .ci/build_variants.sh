#!/usr/bin/env bash
# The same sources configured otherwise: linked statically, as the
# benchmark measures it, with GoogleTest left out: the program builds, the tests are left out,
# saying so; a packager's build: -DBUILD_TESTING=OFF builds the programs alone, no benchmark
# either, and the add-on's install folder follows CMAKE_INSTALL_DATADIR when a later configure
# changes it. (The Debug build is the sanitizers' stage's, RelWithDebInfo the distribution
# flags' stage's, each with the tests and the benchmarks.)
# Run alone after the README's build: .ci/build_variants.sh
source "$(dirname "$0")/lib.sh"

install_missing cmake g++ file
echo "== Static, without GoogleTest: the program builds, the tests are left out, saying so"
mkdir -p build-static
cmake -S . -B build-static -DORBIGRID_STATIC=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON | tee build-static/configure.log
grep -q 'GoogleTest not found (Debian: libgtest-dev, Fedora: gtest-devel): tests not built' \
  build-static/configure.log
grep -q 'orbigrid: static link' build-static/configure.log
cmake --build build-static -j "$jobs"
[[ ! -e build-static/tests ]]
[[ $(file --brief build-static/orbigrid) == *"statically linked"* ]] ||
  ci_fail "build-static/orbigrid: $(file --brief build-static/orbigrid)"

echo "== A packager's build: -DBUILD_TESTING=OFF, the data folder changed at a second configure"
build="build-packager"
rm -rf "$build"
cmake -S . -B "$build" -DBUILD_TESTING=OFF -DCMAKE_INSTALL_DATADIR=data >/dev/null
cmake -S . -B "$build" -DCMAKE_INSTALL_DATADIR=share/other >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
built=$(find "$build" -type f -perm -u+x -name 'orbigrid*' ! -path '*/CMakeFiles/*' -printf '%P\n' | sort)
expect_listing "$build: the programs built" "$built" $'orbigrid\ntools/orbigrid-preview'
staged=$(mktemp -d)
DESTDIR=$staged cmake --install "$build" --prefix /usr >/dev/null
[[ -f $staged/usr/share/other/celestia/extras/orbigrid/models/orbigrid.cmod && ! -e $staged/usr/data ]] ||
  ci_fail "the add-on did not follow CMAKE_INSTALL_DATADIR=share/other: $(cd "$staged" && find . -name orbigrid.ssc)"
rm -r "$staged"
echo "   the programs alone, and the add-on in share/other/celestia/extras"
