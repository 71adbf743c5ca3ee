# shellcheck shell=bash disable=SC2154 # jobs, version and the other facts: lib.sh sets them first
# Sourced, after lib.sh, by the stages that read the packages: this version's packages, the
# files each holds, the check of a Debian package and of its build log, and a refusal to make
# them.

# This version's packages, as dist/ holds them, one a line, sorted: the source tarball, the add-on
# archive, the Debian package for this machine, the Windows archive and the submission to
# Celestia's add-on repository.
release_packages() {
  printf '%s\n' "orbigrid-$version.tar.gz" "orbigrid-addon-$version.zip" \
    "orbigrid_$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)_$(dpkg --print-architecture).deb" \
    "orbigrid-$version-win64.zip" "orbigrid-celestia-$version.zip" | LC_ALL=C sort
}
# A stand-in for the ID that Celestia's add-on repository gave the add-on, which the scripts that
# make the packages take from the environment: with it, CI's builds make the submission, and
# every check of it runs, as they would for a release.
export ORBIGRID_CELESTIA_ADDON_ID=00000000-0000-4000-8000-000000000000

# A build's shell prints its setting with this command, before it builds: the packages' stage
# and reprotest's build, whose settings must differ.
# shellcheck disable=SC2016,SC2034 # expanded by the build's shell; used by the stages
build_setting='echo "build setting: user=$(id -u)($(id -un)) umask=$(umask) tz=${TZ:-unset} locale=${LC_ALL:-unset} host=$(hostname) domain=$(domainname) processors=$(nproc) folder=$PWD folder_fs=$(stat -f -c %T .) home=$HOME kernel=$(uname -r)/$(uname -m) date=$(date -u +%F)"'

# What the packages hold, each file set written once for every check that reads it: the
# add-on folder orbigrid/ (as built, installed and packed), the add-on archive, the Windows
# archive (below its top folder $1) and the Debian package, built by the project or by sbuild.
addon_files() {
  printf '%s\n' orbigrid.ssc models/orbigrid.cmod
}
addon_archive_files() {
  { addon_files; printf '%s\n' LICENSE README.txt; } | sed 's|^|orbigrid/|'
}
windows_archive_files() {
  { printf '%s\n' LICENSE README.txt orbigrid.exe orbigrid-preview.exe; addon_archive_files; } |
    sed "s|^|$1/|"
}
deb_files() {
  printf '%s\n' usr/bin/orbigrid usr/bin/orbigrid-preview usr/share/doc/orbigrid/NEWS.md.gz \
    usr/share/doc/orbigrid/changelog.Debian.gz usr/share/doc/orbigrid/copyright \
    usr/share/man/man1/orbigrid-preview.1.gz \
    usr/share/man/man1/orbigrid.1.gz
  addon_files | sed 's|^|usr/share/celestia/extras/orbigrid/|'
}

# The files read from standard input, each with the folders above it (each with a "/" at its
# end) below $2, under $1, sorted by bytes: an archive's listing. $2 left out is the top itself.
with_folders() {
  awk -v prefix="$1" -v below="${2:-}" '{
      path = ""; n = split($0, parts, "/")
      for (i = 1; i < n; i++) { path = path parts[i] "/"; if (path != below) print prefix path }
      print prefix $0 }' | LC_ALL=C sort -u
}

# The Debian package $1, for the architecture $2 (dpkg's name), as made by the project or by
# sbuild: exactly deb_files, its Architecture field $2, the exact model, the source's catalog,
# licence and release notes, manual pages of this version; its programs stripped, without a
# .comment section, linked dynamically and, for arm64, for that processor. (Their hardening is
# lintian's to judge in the programs, and blhc's in the build's log: expect_hardened_build.)
check_deb() {
  local deb=$1 arch=$2 unpacked program kind field
  expect_listing "${deb##*/}" "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | LC_ALL=C sort)" \
    "$(deb_files | sed 's|^|./|' | with_folders "")"
  field=$(dpkg-deb --field "$deb" Architecture)
  [[ $field == "$arch" ]] || ci_fail "${deb##*/}: its Architecture is $field, not $arch"
  unpacked=$(mktemp -d)
  dpkg-deb --extract "$deb" "$unpacked"
  expect_model "${deb##*/}" <"$unpacked/usr/share/celestia/extras/orbigrid/models/orbigrid.cmod"
  local copies=(usr/share/celestia/extras/orbigrid/orbigrid.ssc addon/orbigrid.ssc
    usr/share/doc/orbigrid/copyright packaging/debian/copyright) i
  for ((i = 0; i < ${#copies[@]}; i += 2)); do
    cmp -s "$unpacked/${copies[i]}" "${copies[i + 1]}" ||
      ci_fail "${deb##*/}: /${copies[i]} is not ${copies[i + 1]}"
  done
  zcat "$unpacked/usr/share/doc/orbigrid/NEWS.md.gz" | cmp -s - NEWS.md ||
    ci_fail "${deb##*/}: /usr/share/doc/orbigrid/NEWS.md.gz is not NEWS.md"
  for program in orbigrid orbigrid-preview; do
    zcat "$unpacked/usr/share/man/man1/$program.1.gz" | head -n 1 | grep -qF " \"orbigrid $version\" " ||
      ci_fail "${deb##*/}: the manual page $program.1 is not of version $version"
  done
  for program in orbigrid orbigrid-preview; do
    kind=$(file --brief "$unpacked/usr/bin/$program")
    [[ $kind == *"dynamically linked"* ]] ||
      ci_fail "${deb##*/}: /usr/bin/$program is not linked dynamically: $kind"
    [[ $kind == *", stripped"* ]] || ci_fail "${deb##*/}: /usr/bin/$program is not stripped: $kind"
    [[ $(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_CPU 2>/dev/null) != aarch64 || $kind == *"ARM aarch64"* ]] ||
      ci_fail "${deb##*/}: /usr/bin/$program is not for $arch: $kind"
    ! readelf -S "$unpacked/usr/bin/$program" | grep -q '[.]comment' ||
      ci_fail "${deb##*/}: /usr/bin/$program has a .comment section"
  done
  rm -r "$unpacked"
  echo "   ${deb##*/}: its files, the exact model, programs for $arch"
}

# expect_hardened_build LOG FLAGS: Debian's build log LOG (dpkg-buildpackage's, or sbuild's)
# links each program of the package on a line of its own, and, as blhc reads it, has every
# hardening flag that blhc knows on each compile and link line (hardening=+all: bindnow too;
# PIE is the compiler's default, which blhc does not ask for, and lintian's to judge in the
# programs); and each compile line has every flag of FLAGS (the release's own dpkg-buildflags,
# which may give some that this blhc does not know) and each once (expect_flags_once). CMake's
# progress lines stand beside the compile lines that parallel make prints elsewhere: blhc does
# not take them for a build that hides its commands, and a log without the commands has no
# compile line of src/main.cpp, which expect_flags_once asks for.
expect_hardened_build() {
  local log=$1 flags=$2 report program
  install_missing blhc
  for program in orbigrid orbigrid-preview; do
    grep -q -E -- " -o $program( |\$)" "$log" || ci_fail "$log holds no link line of $program"
  done
  report=$(blhc --bindnow --ignore-line '\[ *[0-9]+%\] Building CXX object .*' "$log" 2>&1) ||
    ci_fail "blhc finds hardening flags missing in $log:"$'\n'"$(head -n 20 <<<"$report")"
  source .ci/compile_line.sh
  expect_flags_once "$log" "$flags"
  echo "   blhc: every hardening flag on every compile and link line of ${log##*/}"
}

# The hardening flags of the Debian release that a build's dpkg-buildflags printed as the line
# "release flags: ..." in the log $1 (the flag that names the build folder left out); without
# that line, this machine's.
release_flags() {
  local flags
  flags=$(sed -n 's/^release flags: //p' "$1" | head -n 1)
  if [[ -z $flags ]]; then
    flags=$(for name in CXXFLAGS CPPFLAGS; do
      DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$name"
    done | tr '\n' ' ')
  fi
  tr ' ' '\n' <<<"$flags" | grep -v -e '^$' -e prefix-map | tr '\n' ' '
}

# expect_one_refusal WHAT LOG REFUSAL ANY: the command WHAT, whose output LOG holds, refused
# with the message REFUSAL, which LOG holds once, gave no other message that the extended regular
# expression ANY matches, and CMake reported no error of its own. A parallel build writes other
# jobs' lines into the same log, even between a message and the end of its line, so each message
# is found as text wherever it stands, not as a line of its own.
expect_one_refusal() {
  local what=$1 log=$2 refusal=$3 any=$4 count
  count=$({ grep -o -F -- "$refusal" "$log" || true; } | wc -l)
  ((count == 1)) || { cat "$log"; ci_fail "$what: its log holds the refusal $count times, not once: $refusal"; }
  count=$({ grep -o -E -- "$any" "$log" || true; } | wc -l)
  ((count == 1)) ||
    { cat "$log"; ci_fail "$what: its log holds $count messages that \"$any\" matches, not the refusal alone"; }
  ! grep -q 'CMake Error' "$log" || { cat "$log"; ci_fail "$what: CMake reported an error of its own"; }
}

# changed_copy FILE SED FOLDER: a copy of FILE, a build's log, in a new file in FOLDER, as the
# sed script SED changes it, which must change it: a planted log; prints the copy's path.
changed_copy() {
  local copy
  copy=$(mktemp "$3/planted.XXXXXX")
  sed "$2" "$1" >"$copy"
  ! cmp -s "$copy" "$1" || ci_fail "the sed script $2 changes nothing in $1"
  echo "$copy"
}
