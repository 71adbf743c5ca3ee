#!/usr/bin/env bash
# The package as Debian's builders make it: sbuild, in its unshare mode, builds the source
# package (the tarball that `git archive` makes of this commit, with packaging/debian/ as its
# debian/) in a pristine chroot of the release $1 (pristine_root: build-essential and apt alone),
# into which it installs the Build-Depends and nothing else, without network, as an
# unprivileged user. On Debian 13 and unstable it builds for this machine: the tests all run
# (CTest's report, as many as the README's build has) and none skips, and their setting lines
# show that user and the loopback interface alone. On Debian 12 that build is the packages'
# stage's (.ci/packages.sh, the guide's commands): only the cross build below. Then the same
# source cross-built for arm64 with the profiles cross and nocheck; its orbigrid, run under qemu
# in the chroot, writes the exact model. Of each build: lintian, the release's own in the
# chroot, finds no warning or error in the source package and the binary one; the build log has
# every hardening flag on every line (blhc) and each flag of the release's dpkg-buildflags once; the
# package holds its files and the exact model. Each check of sbuild's log and report first fails
# on a copy with one thing changed: lintian's line, a hardening flag on the package's compile
# line, each key of the tests' setting, each of the cross build's two model lines.
# Run alone, as root, from the clone's root, after the README's test command:
#   .ci/sbuild.sh RELEASE (bookworm, trixie, unstable)
source "$(dirname "$0")/lib.sh"
source .ci/lib_roots.sh
source .ci/lib_reports.sh
source .ci/lib_packages.sh

release=${1:?usage: .ci/sbuild.sh RELEASE}
# iproute2: sbuild brings the chroot's loopback up with ip.
install_missing sbuild mmdebstrap uidmap file binutils devscripts dpkg-dev git passwd iproute2 cmake
[[ -x build/tests/orbigrid_program_tests ]] || ci_fail "no test build in build/: run the README's test command first"
chroot_tarball=$(pristine_root "$release")
# sbuild runs as a user of its own, as Debian's builders do; the unshare mode maps the IDs of
# the chroot's users onto that user's subordinate ones.
builder=orbigrid-sbuild
scratch=$(mktemp -d /var/tmp/orbigrid-sbuild.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
id -u "$builder" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$builder"
grep -q "^$builder:" /etc/subuid || usermod --add-subuids 1000000-1065535 --add-subgids 1000000-1065535 "$builder"
mkdir "$scratch/home"
debian_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
# The source package of the tarball that the build's target source_tarball makes.
source packaging/lib.sh
cmake -S . -B build-sbuild -DORBIGRID_TESTS=OFF >/dev/null
cmake --build build-sbuild --target source_tarball >/dev/null
source_tree=$(debian_source_tree "build-sbuild/orbigrid-$version.tar.gz" "$scratch/source")
(cd "$source_tree" && dpkg-source --build . >/dev/null)
dsc=$scratch/source/orbigrid_$debian_version.dsc
chown -R "$builder:" "$scratch"

# Lintian fails the build on what it has to say; a package made for Debian 12 gets, from a later
# release's lintian, tags that say only that a later standard, debhelper level and watch format
# exist, and (unstable's) that fields Debian 12 asks for are now the default (debian/ states
# Debian 12's, where the release is made): those are left out. A release's lintian refuses to
# leave out a tag it does not know.
newer_release_tags=out-of-date-standards-version,package-uses-old-debhelper-compat-version,older-debian-watch-file-standard
[[ $release != unstable ]] ||
  newer_release_tags+=,redundant-priority-optional-field,redundant-rules-requires-root-no-field
lintian_options="--pedantic -I -E --display-experimental --fail-on=warning,error"
[[ $release == bookworm ]] || lintian_options+=" --suppress-tags=$newer_release_tags"
cat >"$scratch/sbuild.conf" <<'CONFIG'
$chroot_mode = 'unshare';
$lintian_require_success = 1;
1;
CONFIG

# sbuild_build NAME ARCH OPTIONS...: builds the source package for ARCH into $scratch/NAME, with
# the Distribution of its changelog; its log becomes $scratch/NAME.log, with the line "release
# flags: ..." that the chroot's dpkg-buildflags gives for ARCH, and CTest's report of the tests,
# if they ran, is copied out of the chroot into $scratch/NAME/ctest-report.xml.
sbuild_build() {
  local name=$1 arch=$2 started=$SECONDS status=0
  shift 2
  runuser -u "$builder" -- mkdir "$scratch/$name"
  echo "== sbuild $release $name: $*"
  (cd "$scratch" && runuser -u "$builder" -- env HOME="$scratch/home" SBUILD_CONFIG="$scratch/sbuild.conf" \
    sbuild --chroot="$chroot_tarball" --dist=bookworm \
    --build-dir="$scratch/$name" --no-run-piuparts --no-run-autopkgtest \
    --post-build-commands="%SBUILD_CHROOT_EXEC sh -c 'cat %SBUILD_PKGBUILD_DIR/obj-*/Testing/ctest-report.xml 2>/dev/null || true' >$scratch/$name/ctest-report.xml" \
    "--finished-build-commands=sh -c 'echo release flags: \$(for f in CXXFLAGS CPPFLAGS; do DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-architecture -a $arch -c dpkg-buildflags --get \$f; done)'" \
    "$@" "$dsc") >"$scratch/$name.out" 2>&1 || status=$?
  cp "$scratch/$name/orbigrid_${debian_version}_$arch.build" "$scratch/$name.log" 2>/dev/null ||
    cp "$scratch/$name.out" "$scratch/$name.log"
  if ((status)); then
    tail -n 80 "$scratch/$name.log"
    # Unstable's passing fault: a package the build needs cannot be installed for the moment.
    if [[ $release == unstable ]] && grep -q '^Fail-Stage: install-deps' "$scratch/$name.log"; then
      echo "unstable's fault: the Build-Depends cannot be installed" >>"${CI_DISTRIBUTION_FAULT:-/dev/null}"
      exit 75
    fi
    ci_fail "sbuild $release $name failed (status $status; the last lines of its log above)"
  fi
  echo "   built in $((SECONDS - started)) s"
}

# expect_lintian_passed LOG: sbuild's log LOG says that lintian passed.
expect_lintian_passed() {
  grep -q '^Lintian: pass' "$1" || ci_fail "lintian did not pass: $(grep '^Lintian:' "$1")"
}
# expect_hardened_package_lines LOG ARCH: the lines of sbuild's log LOG for ARCH that build the
# package are hardened (expect_hardened_build), with the release's flags of the log. A cross
# build also compiles orbigrid for the build machine, with its own c++ and no flags, to write
# the add-on's model: that program goes into no package, and its lines are left out.
expect_hardened_package_lines() {
  local log=$1 arch=$2 flags
  flags=$(release_flags "$log")
  if [[ $arch == "$(dpkg --print-architecture)" ]]; then
    cp "$log" "$log.package"
  else
    grep -v -E '(^|&& )/usr/bin/c\+\+ ' "$log" >"$log.package"
  fi
  expect_hardened_build "$log.package" "$flags"
}
# expect_sbuild_checked NAME ARCH: of the build NAME for ARCH, lintian passed, the build log is
# hardened, and the package holds what it must.
expect_sbuild_checked() {
  local name=$1 arch=$2 log
  log=$(planted_log "$name" 's/^Lintian: pass/Lintian: fail/')
  planted "lintian's pass" "lintian did not pass" expect_lintian_passed "$log"
  expect_lintian_passed "$scratch/$name.log"
  echo "   lintian in the $release chroot: $(sed -n 's/^Lintian: //p' "$scratch/$name.log")"
  log=$(planted_log "$name" '/ -c [^ ]*\/src\/main[.]cpp$/ s/ -fstack-protector-strong / /')
  planted "-fstack-protector-strong on the package's compile line of src/main.cpp" \
    "missing (-fstack-protector-strong)" expect_hardened_package_lines "$log" "$arch"
  expect_hardened_package_lines "$scratch/$name.log" "$arch"
  check_deb "$scratch/$name/orbigrid_${debian_version}_$arch.deb" "$arch"
}
# planted_log NAME SED: the log of the build NAME as the sed script SED changes it, which must
# change it, in a file of its own; prints the file's path.
planted_log() {
  changed_copy "$scratch/$1.log" "$2" "$scratch"
}

if [[ $release != bookworm ]]; then
  arch=$(dpkg --print-architecture)
  sbuild_build native "$arch" --source --run-lintian "--lintian-opts=$lintian_options"
  expect_tests_ran "sbuild's tests" "$(defined_tests build)" "$scratch/native/ctest-report.xml"
  expect_no_skips "$scratch/native/ctest-report.xml"
  # The setting that the tests report, each key planted in turn in a copy of the report.
  setting_options=('user=!0(*)' network=lo 'folder=/build/*')
  for planted_value in 'user=0(root)' network=eth0 folder=/tmp/orbigrid; do
    report=$(mktemp "$scratch/report.XXXXXX.xml")
    sed "/test setting: /s| ${planted_value%%=*}=[^ ]*| $planted_value|" "$scratch/native/ctest-report.xml" >"$report"
    planted "a test setting's ${planted_value%%=*}" "a test ran with $planted_value" \
      expect_setting "sbuild's tests" "$report" "${setting_options[@]}"
  done
  expect_setting "sbuild's tests" "$scratch/native/ctest-report.xml" "${setting_options[@]}"
  expect_sbuild_checked native "$arch"
fi

# The arm64 orbigrid runs in the chroot under qemu, which the build adds to the Build-Depends.
# Debian 12 and 13 call the emulator qemu-aarch64-static, unstable qemu-aarch64.
# shellcheck disable=SC2016 # the shell in the chroot expands them
run_arm64='cd "$(mktemp -d)" && qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64) && "$qemu" %SBUILD_PKGBUILD_DIR/debian/orbigrid/usr/bin/orbigrid && echo "arm64 orbigrid under qemu: $(ls -A) $(sha256sum <orbigrid.cmod)"'
sbuild_build arm64 arm64 --host=arm64 --profiles=cross,nocheck --run-lintian "--lintian-opts=$lintian_options" \
  --add-depends=qemu-user-static:native \
  "--finished-build-commands=sh -c '$run_arm64'"
expect_sbuild_checked arm64 arm64
# expect_cross_model LOG: the cross build's log LOG says that it wrote the add-on's model with
# an orbigrid built for the build machine, and that the arm64 orbigrid wrote the exact model.
expect_cross_model() {
  grep -q "Writing the add-on's model with orbigrid built for the build machine" "$1" ||
    ci_fail "the cross build did not write the add-on's model with orbigrid built for the build machine"
  grep -qxF "arm64 orbigrid under qemu: orbigrid.cmod $model_sha256  -" "$1" ||
    ci_fail "the arm64 orbigrid under qemu did not write the exact model: $(grep 'arm64 orbigrid under qemu' "$1")"
}
log=$(planted_log arm64 "/Writing the add-on's model with orbigrid built for the build machine/d")
planted "the add-on's model from the build machine's orbigrid" "did not write the add-on's model with orbigrid built" \
  expect_cross_model "$log"
log=$(planted_log arm64 "s/^\\(arm64 orbigrid under qemu: orbigrid.cmod \\)$model_sha256/\\1${model_sha256//[0-9a-f]/0}/")
planted "the exact model from the arm64 orbigrid" "did not write the exact model" expect_cross_model "$log"
expect_cross_model "$scratch/arm64.log"
echo "   the arm64 orbigrid under qemu wrote the exact model"
