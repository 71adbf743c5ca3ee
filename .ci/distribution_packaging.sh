#!/usr/bin/env bash
# A distribution packages orbigrid with its own tools and nothing special: CI writes a minimal
# debian/ (the highest stable debhelper-compat, rules of "dh $@" alone with hardening=+all, source format
# 3.0 (quilt), the watch file and upstream metadata that lintian asks of a source package)
# into a copy of the committed files, beside an upstream tarball of them, and
# dpkg-buildpackage builds the source package and the binary one as user 65534, without
# network. Its tests run and pass, none skipped; the package holds exactly the programs, their
# manual pages, the add-on with the exact model, the release notes and Debian's doc files; the
# programs are linked dynamically and have every hardening feature their architecture can
# have; lintian has nothing to say of the source package nor of the binary one but that the
# stand-in changelog closes no bug; the compile line carries each flag once. Then the same
# copy is cross-built for arm64, where nothing can run the programs it builds: its add-on holds
# the exact model, and its orbigrid, run under qemu, writes it.
# Run alone, as root, from the clone's root: .ci/distribution_packaging.sh
source "$(dirname "$0")/lib.sh"
source .ci/compile_line.sh

debian_version=$version-1
packager=65534

# The build-essential packages and the Build-Depends below, and the tools that check the result.
ci_install build-essential debhelper cmake libgtest-dev lintian devscripts file binutils \
  qemu-user-static

scratch=$(mktemp -d /tmp/orbigrid-distribution.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
source_tree=$scratch/orbigrid-$version
mkdir "$source_tree" "$scratch/home"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$source_tree"

# The upstream tarball, of those files alone.
tar -C "$scratch" -czf "$scratch/orbigrid_$version.orig.tar.gz" "orbigrid-$version"

# The debian/ folder that a distribution would write: nothing in it about how to build. Its
# Standards-Version is the newest that this lintian knows, which it asks of a package made today.
standards_version=$(grep -o '"version" *: *"[0-9.]*"' /usr/share/lintian/data/debian-policy/releases.json |
  grep -o '[0-9][0-9.]*' | sort -V | tail -1 | sed 's/^\([0-9]*[.][0-9]*[.][0-9]*\).*$/\1/')
[[ -n $standards_version ]] || ci_fail "lintian's list of Debian policy releases names none"
# The compatibility level is the highest stable one of this debhelper (13 on Debian 12 and 13,
# 14 on unstable, whose lintian calls 13 old). Priority: optional and Rules-Requires-Root: no
# are given where this lintian does not call them redundant (unstable's dpkg takes them as
# the defaults).
compat=$(dh_assistant supported-compat-levels | grep -o '"HIGHEST_STABLE_COMPAT_LEVEL":[0-9]*' | cut -d: -f2)
[[ -n $compat ]] || ci_fail "dh_assistant names no highest stable compatibility level"
unless_redundant() {
  lintian-explain-tags "$1" >/dev/null 2>&1 || echo "$2"
}
mkdir -p "$source_tree/debian/source"
echo '3.0 (quilt)' >"$source_tree/debian/source/format"
{
  echo "Source: orbigrid"
  echo "Section: science"
  unless_redundant redundant-priority-optional-field "Priority: optional"
  echo "Maintainer: The orbigrid authors <orbigrid@example.org>"
  echo "Homepage: https://example.org/orbigrid"
  echo "Build-Depends: debhelper-compat (= $compat), cmake, libgtest-dev <!nocheck>"
  echo "Standards-Version: $standards_version"
  unless_redundant redundant-rules-requires-root-no-field "Rules-Requires-Root: no"
} >"$source_tree/debian/control"
cat >>"$source_tree/debian/control" <<EOF

Package: orbigrid
Architecture: any
Depends: \${shlibs:Depends}, \${misc:Depends}
Description: polar reference grid model for the Celestia space simulator
$(sed 's/^$/./; s/^/ /' packaging/description.txt)
EOF
printf '#!/usr/bin/make -f\nexport DEB_BUILD_MAINT_OPTIONS = hardening=+all\n\n%%:\n\tdh $@\n' \
  >"$source_tree/debian/rules"
chmod +x "$source_tree/debian/rules"
cat >"$source_tree/debian/changelog" <<EOF
orbigrid ($debian_version) unstable; urgency=medium

  * Packaged with debhelper alone.

 -- The orbigrid authors <orbigrid@example.org>  $(LC_ALL=C date -u -R)
EOF
cp packaging/copyright "$source_tree/debian/copyright"
# Where the releases are, for uscan and for lintian: CI's stand-ins, as the addresses above.
mkdir "$source_tree/debian/upstream"
# The watch file in the newest of its formats that this lintian knows (4 on Debian 12 and 13;
# on unstable 5, whose lintian calls 4 older).
watch_format=$(sed -n 's/^const my @STANDARDS => (\(.*\));$/\1/p' \
  /usr/share/lintian/lib/Lintian/Check/Debian/Watch/Standard.pm | tr -d ' ' | tr , '\n' | sort -n | tail -n 1)
case $watch_format in
4) printf 'version=4\nhttps://example.org/orbigrid/ orbigrid-(\\d\\S+)\\.tar\\.gz\n' ;;
5) printf 'Version: 5\n\nSource: https://example.org/orbigrid/\nMatching-Pattern: orbigrid-(\\d\\S+)\\.tar\\.gz\n' ;;
*) ci_fail "lintian's newest watch file format is \"$watch_format\", not one this stage writes" ;;
esac >"$source_tree/debian/watch"
printf 'Bug-Database: https://example.org/orbigrid/issues\nRepository: https://example.org/orbigrid.git\n' \
  >"$source_tree/debian/upstream/metadata"
printf '%s\n' '# The releases are checked with their SHA256SUMS: none is signed with OpenPGP.' \
  'orbigrid source: debian-watch-does-not-check-openpgp-signature [debian/watch]' \
  >"$source_tree/debian/source/lintian-overrides"
chown -R "$packager:$packager" "$scratch"

# Runs the command as the packager: user 65534, no network, a clean environment.
as_packager() {
  unshare --net setpriv --reuid="$packager" --regid="$packager" --clear-groups -- \
    env -i PATH=/usr/bin:/bin HOME="$scratch/home" LC_ALL=C.UTF-8 "DEB_BUILD_OPTIONS=parallel=$jobs" "$@"
}

# dpkg-buildpackage with the options $@, as the packager in the source tree, its output in
# $scratch/$log; the last lines shown if it fails.
build_package() {
  local log=$1 started=$SECONDS
  shift
  echo "== dpkg-buildpackage $*"
  if ! (cd "$source_tree" && as_packager dpkg-buildpackage "$@") >"$scratch/$log" 2>&1; then
    tail -n 60 "$scratch/$log"
    ci_fail "dpkg-buildpackage $* failed (the last lines above)"
  fi
  echo "   built in $((SECONDS - started)) s"
}

# The package $1 holds exactly these files, the exact model and the catalog; it is unpacked
# into $scratch/unpacked-<architecture>.
check_package_files() {
  local deb=$1 architecture=$2
  [[ -f $deb ]] || ci_fail "no package $deb was built"
  [[ $(stat -c %u "$deb") == "$packager" ]] || ci_fail "$deb was not built by user $packager"
  [[ $(dpkg-deb --field "$deb" Architecture) == "$architecture" ]] ||
    ci_fail "$deb is for $(dpkg-deb --field "$deb" Architecture), not $architecture"
  expect_listing "${deb##*/}" "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | LC_ALL=C sort)" "./
./usr/
./usr/bin/
./usr/bin/orbigrid
./usr/bin/orbigrid-preview
./usr/share/
./usr/share/celestia/
./usr/share/celestia/extras/
./usr/share/celestia/extras/orbigrid/
./usr/share/celestia/extras/orbigrid/models/
./usr/share/celestia/extras/orbigrid/models/orbigrid.cmod
./usr/share/celestia/extras/orbigrid/orbigrid.ssc
./usr/share/doc/
./usr/share/doc/orbigrid/
./usr/share/doc/orbigrid/NEWS.md.gz
./usr/share/doc/orbigrid/changelog.Debian.gz
./usr/share/doc/orbigrid/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/orbigrid-preview.1.gz
./usr/share/man/man1/orbigrid.1.gz"
  unpacked=$scratch/unpacked-$architecture
  dpkg-deb --extract "$deb" "$unpacked"
  expect_model "${deb##*/}" <"$unpacked/usr/share/celestia/extras/orbigrid/models/orbigrid.cmod"
  cmp "$unpacked/usr/share/celestia/extras/orbigrid/orbigrid.ssc" addon/orbigrid.ssc
  cmp "$unpacked/usr/share/doc/orbigrid/copyright" packaging/copyright
  zcat "$unpacked/usr/share/doc/orbigrid/NEWS.md.gz" | cmp - NEWS.md
  echo "   ${deb##*/}: the files expected, the model with SHA-256 $model_sha256"
}

# The programs of the package unpacked at $1 are for the machine $2 (as file(1) names it) and
# linked dynamically.
check_programs_linked_dynamically() {
  local program kind
  for program in orbigrid orbigrid-preview; do
    kind=$(file --brief "$1/usr/bin/$program")
    [[ $kind == *", $2,"* && $kind == *"dynamically linked"* ]] ||
      ci_fail "/usr/bin/$program is not a dynamically linked $2 program: $kind"
  done
}

build_package native.log -us -uc
log=$scratch/native.log
echo "== The tests ran as user $packager without network, none skipped"
grep -E '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$log" ||
  ci_fail "dh_auto_test ran no tests, or not all passed"
expect_no_skips "$source_tree"/obj-*/Testing/Temporary/LastTest.log
expect_setting "dh_auto_test" "$source_tree"/obj-*/Testing/Temporary/LastTest.log \
  "user=$packager(*)" network=none "folder=$source_tree/obj-*"

arch=$(dpkg --print-architecture)
echo "== orbigrid_${debian_version}_$arch.deb"
check_package_files "$scratch/orbigrid_${debian_version}_$arch.deb" "$arch"
check_programs_linked_dynamically "$unpacked" "$(file --brief /bin/true | cut -d, -f2 | sed 's/^ //')"
# Every hardening feature this architecture can have (.ci/hardening.sh); Debian 12's
# dpkg-buildflags gives no -fcf-protection: .ci/check_packages.sh checks it in the project's own
# package.
source .ci/hardening.sh
for program in orbigrid orbigrid-preview; do
  expect_hardened "$unpacked/usr/bin/$program" "$arch"
done
echo "   hardening-check: every feature that $arch can have"
# The changes file covers the source package (.dsc and its tarballs), the package, its debug
# symbols and the buildinfo. The changelog is CI's own stand-in, one entry: a real first
# upload closes its ITP bug, which CI has none of.
changes=orbigrid_${debian_version}_$arch.changes
for file in "orbigrid_$debian_version.dsc" "orbigrid_${debian_version}_$arch.deb"; do
  grep -q " $file\$" "$scratch/$changes" || ci_fail "$changes does not list $file"
done
# Lintian exits 1 for tags of its default failing level, 2 when it could not check.
status=0
lintian_tags=$(cd "$scratch" && as_packager lintian --pedantic -I -E --display-experimental \
  --suppress-tags initial-upload-closes-no-bugs "$changes") ||
  status=$?
((status <= 1)) || ci_fail "lintian could not check the package (status $status)"
[[ -z $lintian_tags ]] || ci_fail "lintian --pedantic -I -E --display-experimental:"$'\n'"$lintian_tags"
echo "   lintian: nothing to say of the source package and the binary one"
# dh passes dpkg-buildflags' CXXFLAGS and, as CMake reads none, CPPFLAGS in CXXFLAGS.
debian_flags=$(cd "$source_tree" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS &&
  DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)
expect_flags_once "$log" "${debian_flags//$'\n'/ }"

echo "== Cross-built for arm64"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  dpkg --add-architecture arm64
  apt-get update -qq
fi
# Build-Depends for arm64 with the profiles cross and nocheck are debhelper and cmake, for this
# machine; dpkg-shlibdeps reads the arm64 C and C++ libraries' symbols files, which the
# cross-toolchain's own copies of them lack.
ci_install crossbuild-essential-arm64 libstdc++6:arm64
build_package cross.log -a arm64 -Pcross,nocheck -us -uc -b
grep -q "Writing the add-on's model with orbigrid built for the build machine" "$scratch/cross.log" ||
  ci_fail "the cross build did not write the add-on's model with orbigrid built for this machine"
check_package_files "$scratch/orbigrid_${debian_version}_arm64.deb" arm64
check_programs_linked_dynamically "$unpacked" "ARM aarch64"
run_folder=$scratch/run-arm64
mkdir "$run_folder"
status=0
# Debian 12 and 13 call the emulator qemu-aarch64-static, unstable qemu-aarch64.
qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64) || ci_fail "no qemu-aarch64 emulator"
(cd "$run_folder" && "$qemu" -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib \
  "$unpacked/usr/bin/orbigrid") || status=$?
((status == 0)) || ci_fail "the arm64 orbigrid under qemu exited with status $status"
expect_listing "the folder the arm64 orbigrid ran in" "$(ls -A "$run_folder")" orbigrid.cmod
expect_model "the arm64 orbigrid under qemu" <"$run_folder/orbigrid.cmod"
echo "   the arm64 orbigrid under qemu wrote the model with SHA-256 $model_sha256"
