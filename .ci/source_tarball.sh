#!/usr/bin/env bash
# The source tarball as one who downloads it takes it: made by the target source_tarball in
# the README's build folder, it holds exactly the commit's files under orbigrid-<version>/, and
# no .git; unpacked outside the clone, where source_tarball must refuse in one message. (That the
# unpacked tarball builds and passes every test is what the Debian package's builds show:
# packaging/make-debian-package and sbuild build and test that tarball.)
# Run alone, after the README's build, from the clone's root: .ci/source_tarball.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh
source .ci/lib_packages.sh

tarball=orbigrid-$version.tar.gz

echo "== cmake --build build --target source_tarball"
configure_with_git build
cmake --build build --target source_tarball
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
tar -xzf "build/$tarball" -C "$unpacked"
tree=$unpacked/orbigrid-$version
[[ $(ls -A "$unpacked") == "orbigrid-$version" && ! -e $tree/.git ]] ||
  ci_fail "$tarball holds $(ls -A "$unpacked") with$([[ -e $tree/.git ]] || echo "out") .git"

expect_listing "$tarball" "$(tar -tzf "build/$tarball" | grep -v '/$' | LC_ALL=C sort)" \
  "$(git ls-files | sed "s|^|orbigrid-$version/|" | LC_ALL=C sort)"
echo "   $tarball: the commit's $(git ls-files | wc -l) files"

echo "== In the unpacked tarball, source_tarball refuses in one message"
cmake -S "$tree" -B "$tree/build" -DORBIGRID_TESTS=OFF >/dev/null
if (cd "$tree" && cmake --build build --target source_tarball) >"$unpacked/refusal.log" 2>&1; then
  ci_fail "source_tarball made a tarball without git"
fi
refusal="source_tarball: $tree is no git clone: the tarball is made from a clone's committed files"
expect_one_refusal source_tarball "$unpacked/refusal.log" "$refusal" 'source_tarball: '
