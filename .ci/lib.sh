# shellcheck shell=bash
# Sourced by .ci/run, .ci/stage and every stage: the shell settings, the project's facts that
# stages check against, and what several stages do alike (installing packages, through the
# packaging scripts' installer; the Debian roots; reading the commands of the README and the
# developer's guide and running them as a person does; reading the tests' reports; the packages'
# file sets and checks; the planted inputs that each check must fail on). Each check here is
# seen to fail, for each thing it claims, in a table of planted cases: those of the tests'
# reports and the documents in .ci/planted_differences.sh, the packages' in the stages that
# read them.
set -euo pipefail
# A command that fails inside $( ) stops the stage too: without this, bash turns errexit off
# there, and root=$(make_root) would go on with what a failed maker left.
shopt -s inherit_errexit
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export DEBIAN_FRONTEND=noninteractive
# Wine: no debug chatter, and no offer to install Mono or Gecko into its new prefix; a runtime
# folder, without which Wine 10 says on every start that it is invalid or not set.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  export XDG_RUNTIME_DIR=/tmp/orbigrid-ci-runtime-$EUID
  mkdir -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null || [[ -d $XDG_RUNTIME_DIR ]]
fi

# Every build that CI configures treats warnings as errors: the project's CMakeLists.txt takes
# this as ORBIGRID_WERROR's default, and .ci/stage fails a stage that configured a build without
# it (expect_warnings_as_errors).
export ORBIGRID_WERROR=ON

# The one package installer, install_missing, which the packaging scripts use too.
source packaging/lib.sh

jobs=$(nproc)
model_sha256=$(sed -n 's/^set(model_sha256 \([0-9a-f]*\))$/\1/p' tests/model_facts.cmake)
version=$(sed -n 's/^project(orbigrid VERSION \([0-9.]*\) .*$/\1/p' CMakeLists.txt)
[[ -n $model_sha256 && -n $version ]]

ci_fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# This machine's Debian mirror: the first of its apt sources that is not the security archive.
debian_mirror() {
  local mirror
  mirror=$(
    {
      cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p' | tr ' ' '\n'
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:/) { print $i; break } }'
    } | awk '$0 != "" && !/security/ { print; exit }'
  ) || true
  [[ -n $mirror ]] || ci_fail "no Debian mirror among this machine's apt sources"
  echo "$mirror"
}

# mmdebstrap's options for the release $1, one a line: unstable's Release file is not always
# renewed before it expires, so apt there (in the root, and in every build in it) does not
# check that.
release_apt_options() {
  [[ $1 != unstable && $1 != sid ]] || echo "--aptopt=Acquire::Check-Valid-Until \"false\""
}

# Prints the path of a gzipped tarball of a pristine Debian root of the release $1, made with
# mmdebstrap from this machine's mirror once a day, under /var/tmp/orbigrid-roots (or the folder
# ORBIGRID_ROOTS names): by default the buildd variant (build-essential and apt, nothing else)
# that sbuild and autopkgtest start from, with apt-utils, without which sbuild's cross build
# copies this machine's apt solver into the root, where a later release's apt library cannot run
# it; with $2 = minbase, the smallest system apt works in, which piuparts starts from (in a
# buildd root, installing a package leaves a debconf folder behind that piuparts counts against
# it). A tarball becomes the cached one only once mmdebstrap has succeeded and it holds a whole
# root: a failed or broken one would fail every stage that takes it for a day.
pristine_root() {
  local release=$1 variant=${2:-buildd}
  local tarball=${ORBIGRID_ROOTS:-/var/tmp/orbigrid-roots}/$1-$variant.tar.gz options includes=() listing
  [[ $variant != buildd ]] || includes=(--include=apt-utils)
  # mmdebstrap takes the format from the name's ending: the one being made ends alike.
  local making=${tarball%.tar.gz}.new.tar.gz
  if [[ ! -s $tarball || -n $(find "$tarball" -mmin +1440) ]]; then
    install_missing mmdebstrap uidmap
    mkdir -p "${tarball%/*}"
    mapfile -t options < <(release_apt_options "$release")
    rm -rf "$making"
    mmdebstrap --quiet --variant="$variant" "${includes[@]}" --skip=output/mknod "${options[@]}" \
      "$release" "$making" "$(debian_mirror)" >&2
    listing=$(tar -tzf "$making" 2>/dev/null) || listing=""
    grep -qx './etc/passwd' <<<"$listing" ||
      { rm -f "$making"; ci_fail "mmdebstrap made $making, which is not a whole Debian root"; }
    rm -rf "$tarball"
    mv "$making" "$tarball"
  fi
  echo "$tarball"
}

# The commands of the sh block named $2 in the Markdown file $1, one a line: the block that
# follows the line "<!-- commands: $2 -->", which Markdown shows to nobody. A block is found by
# its name wherever it stands, and another block added above it changes nothing.
doc_commands() {
  awk -v marker="<!-- commands: $2 -->" '
    $0 == marker { named = 1; next }
    named && $0 == "```sh" { inside = 1; next }
    inside && /^```/ { exit }
    inside { print; next }
    named && NF { exit }' "$1"
}

# Runs the commands of doc_commands "$1" "$2" as a person does: one after the other in one
# bash, which reads them in order from a file (standard input is /dev/null), each shown before it
# runs; the first that fails stops the rest and the shell with its status, which this returns.
# Then fails if the commands left the shell's environment otherwise than they found it (a
# variable exported, changed or removed), which every later command in that shell would inherit.
# Words $3, if given, end the last command: options that ask a ctest there for its report.
run_doc_commands() {
  local file=$1 name=$2 commands script before after status=0
  commands=$(doc_commands "$file" "$name")
  [[ -n $commands ]] || ci_fail "$file: no block of commands named \"$name\""
  [[ -z ${3:-} ]] || commands+=" $3"
  script=$(mktemp) before=$(mktemp) after=$(mktemp)
  {
    printf 'env | LC_ALL=C sort >%q\n' "$before"
    while IFS= read -r command; do
      printf 'echo %q\n' "== $file: $command"
      printf '%s\n' "$command"
      # shellcheck disable=SC2016 # the script that runs the commands expands them
      printf 'ci_status=$?; if ((ci_status)); then echo %q "$ci_status" >&2; exit "$ci_status"; fi\n' \
        "$file: this command failed, status"
    done <<<"$commands"
    printf 'env | LC_ALL=C sort >%q\n' "$after"
  } >"$script"
  bash "$script" </dev/null || status=$?
  if ((status == 0)) && ! diff "$before" "$after" >&2; then
    echo "${0##*/}: $file, \"$name\": the commands changed the shell's environment (< before, > after)" >&2
    status=1
  fi
  rm -f "$script" "$before" "$after"
  return "$status"
}

# The test reports, as CTest (--output-junit) and GoogleTest (--gtest_output=xml) write them,
# read by .ci/test_report.py: "skips", "summary" or "output", then the reports.
ci_root=$PWD
test_report() {
  install_missing python3
  python3 "$ci_root/.ci/test_report.py" "$@"
}

# CTest's report of the tests of the build folder $1, where the test target writes it too.
ctest_report() {
  if [[ $1 == /* ]]; then echo "$1/Testing/ctest-report.xml"; else echo "$ci_root/$1/Testing/ctest-report.xml"; fi
}

# ci_ctest BUILD [ctest options...]: the tests of the build folder BUILD, as many at a time as
# there are processors, with CTest's report (ctest_report) written anew, so that no earlier
# run's report can stand for this one's.
ci_ctest() {
  local build=$1
  shift
  rm -f "$(ctest_report "$build")"
  ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$jobs" \
    --output-junit "$(ctest_report "$build")" "$@"
}

# Installs git, which the source tarball and the test of dist's check of a clone need (without
# it, that test skips), and configures the build folder $1 again, so that it finds git though
# it was configured before git came (the README's commands install no git).
configure_with_git() {
  install_missing git
  cmake -S . -B "$1" >/dev/null
}

# The number of tests that the build folder $1 defines: those that ctest's options $2... select,
# by default all but the exhaustive ones.
defined_tests() {
  local build=$1
  shift
  (($#)) || set -- -LE exhaustive
  ctest --test-dir "$build" -N "$@" | sed -n 's/^Total Tests: \([0-9]*\)$/\1/p'
}

# expect_tests_ran WHAT COUNT REPORT...: the reports show COUNT tests run, counted over all of
# them, none failed and none disabled (CTest's DISABLED property, GoogleTest's DISABLED_ prefix:
# such a test never runs). A build whose tests did not run (DEB_BUILD_OPTIONS=nocheck, say) has
# no report; one that left some out (a test program not built) shows fewer.
expect_tests_ran() {
  local what=$1 count=$2 report summary ran failed disabled
  shift 2
  (($#)) || ci_fail "$what: no test report named"
  for report in "$@"; do
    [[ -s $report ]] || ci_fail "$what: no test report $report: the tests did not run"
  done
  summary=$(test_report summary "$@")
  [[ $summary =~ ^tests=([0-9]+)\ failed=([0-9]+)\ skipped=[0-9]+\ disabled=([0-9]+)$ ]] ||
    ci_fail "$what: the tests' report says $summary, not what test_report.py writes"
  ran=${BASH_REMATCH[1]} failed=${BASH_REMATCH[2]} disabled=${BASH_REMATCH[3]}
  ((disabled == 0)) || ci_fail "$what: $disabled tests are disabled, never run ($summary)"
  ((failed == 0)) || ci_fail "$what: $failed of the tests failed ($summary)"
  ((ran == count)) || ci_fail "$what: $ran tests ran, expected $count ($summary)"
  echo "   $what: $summary"
}

# expect_all_tests_ran WHAT BUILD [ctest options...]: the build folder BUILD treats warnings as
# errors, and its report shows every test run that the options select (defined_tests), none
# failed.
expect_all_tests_ran() {
  expect_warnings_as_errors "$2"
  expect_tests_ran "$1" "$(defined_tests "${@:2}")" "$(ctest_report "$2")"
}

# plant_report REPORT KIND: CTest's report REPORT with one test changed, on standard output, for
# a planted case: KIND "drop" leaves out the first test that ran, "fail" makes it fail,
# "disable" disables it, "skip" makes it skip saying why; "run" makes the first skipped test run.
plant_report() {
  install_missing python3
  python3 - "$@" <<'PLANT'
import sys
import xml.etree.ElementTree as ElementTree

tree = ElementTree.parse(sys.argv[1])
kind = sys.argv[2]
suite = tree.getroot()
cases = list(suite.iter("testcase"))
ran = next(case for case in cases if case.get("status") == "run")
if kind == "drop":
    suite.remove(ran)
elif kind == "fail":
    ran.set("status", "fail")
    ElementTree.SubElement(ran, "failure", message="Failed")
elif kind == "disable":
    ran.set("status", "disabled")
elif kind == "skip":
    ran.set("status", "notrun")
    ElementTree.SubElement(ran, "skipped", message="SKIP_REGULAR_EXPRESSION_MATCHED")
    output = ran.find("system-out")
    if output is None:
        output = ElementTree.SubElement(ran, "system-out")
    output.text = "skipped: a planted skip\n"
elif kind == "run":
    skipped = next(case for case in cases if case.get("status") == "notrun")
    skipped.set("status", "run")
    skipped.remove(skipped.find("skipped"))
else:
    sys.exit(f"plant_report: no kind {kind}")
tree.write(sys.stdout.buffer, encoding="UTF-8", xml_declaration=True)
PLANT
}

# A pattern of expect_skips as a bash glob: its * stands for any text, every other character
# for itself. The glob's own characters are escaped: \, ?, [, and the ( that would open one of
# extglob's groups (which [[ ]] knows), such as @(a|b): without it, | and ) are no glob's.
skip_glob() {
  local pattern=$1
  pattern=${pattern//\\/\\\\}
  pattern=${pattern//\?/\\?}
  pattern=${pattern//\[/\\[}
  pattern=${pattern//\(/\\(}
  printf '%s' "$pattern"
}

# Fails unless the tests that the reports $2... show skipped, with their reasons, are the lines
# "test: reason" of $1, no more and no fewer, in any order: a machine unlike CI's causes those
# skips and no others. A * in a line stands for any text (a process ID, say). A skip without a
# reason fails. Prints what differs: each skip expected that did not happen, each one that was
# not expected.
expect_skips() {
  local skips skip patterns=() unexpected=() i matched
  skips=$(test_report skips "${@:2}") ||
    { echo "$skips" >&2; ci_fail "a test skipped without a reason"; }
  [[ -z $skips ]] || while IFS= read -r skip; do echo "   skipped $skip"; done <<<"$skips"
  mapfile -t patterns < <(grep -v '^$' <<<"$1" || true)
  while IFS= read -r skip; do
    [[ -n $skip ]] || continue
    matched=""
    for i in "${!patterns[@]}"; do
      # shellcheck disable=SC2053 # the pattern is a glob
      if [[ $skip == $(skip_glob "${patterns[i]}") ]]; then
        unset 'patterns[i]'
        matched=1
        break
      fi
    done
    [[ -n $matched ]] || unexpected+=("$skip")
  done <<<"$skips"
  ((${#patterns[@]} + ${#unexpected[@]} == 0)) && return 0
  for i in "${patterns[@]}"; do echo "   expected to skip, did not: $i" >&2; done
  for i in "${unexpected[@]}"; do echo "   skipped, not expected: $i" >&2; done
  ci_fail "the tests did not skip what this machine makes them skip"
}

# Fails, naming each skipped test and its reason, if the reports $@ show a test skipped: in CI's
# own setting every case can run, so that a skip there is a fault, such as a check of what
# another user may do that asks the wrong question.
expect_no_skips() {
  local skips
  { skips=$(test_report skips "$@") && [[ -z $skips ]]; } ||
    { echo "$skips" >&2; ci_fail "tests skipped where every case can run"; }
}

# expect_setting WHAT LOG KEY=PATTERN...: the test programs print, before their tests, one line
# "test setting: user=... folder_fs=... network=..." (tests/support/test_setting.cpp). Fails
# unless the log or test report (*.xml) LOG holds such lines and in every one each KEY has a value that
# the glob PATTERN matches (a pattern !P: any value P does not match): the setting that the
# stage WHAT claims held while its tests ran. A stage that runs builds and no tests reads
# "build setting: ..." lines of the same form, that its builds' shells print.
expect_setting() {
  local what=$1 log=$2 lines line expected key pattern
  shift 2
  if [[ $log == *.xml ]]; then
    lines=$(test_report output "$log" | grep -E '^(test|build) setting: ')
  else
    lines=$(grep -h -E '^(test|build) setting: ' "$log")
  fi || ci_fail "$what: no test reported its setting in $log"
  while read -r line; do
    for expected in "$@"; do
      key=${expected%%=*} pattern=${expected#*=}
      [[ " ${line#* setting: } " =~ \ $key=([^ ]*)\  ]] ||
        ci_fail "$what: a test reported no $key: $line"
      # shellcheck disable=SC2053 # the pattern is a glob
      if [[ $pattern == '!'* ]]; then
        [[ ${BASH_REMATCH[1]} != ${pattern#!} ]]
      else
        [[ ${BASH_REMATCH[1]} == $pattern ]]
      fi ||
        ci_fail "$what: a test ran with $key=${BASH_REMATCH[1]}, not $pattern: $line"
    done
  done <<<"$lines"
  echo "   $what, as $(wc -l <<<"$lines") runs report: $*"
}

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

# The model read from standard input must be the program's, byte for byte ($1 names it).
expect_model() {
  local digest
  digest=$(sha256sum | cut -d' ' -f1)
  [[ $digest == "$model_sha256" ]] || ci_fail "$1: the model has SHA-256 $digest, expected $model_sha256"
}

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

# The listing $2 of $1 (an archive, a folder) must be $3, line for line; the difference is shown.
expect_listing() {
  local what=$1 actual=$2 expected=$3
  if [[ $actual != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    ci_fail "$what does not hold what it should (< expected, > found)"
  fi
}

# expect_warnings_as_errors FOLDER [SINCE]: every build of this project configured below FOLDER
# (since the file SINCE was made: its CMakeCache.txt newer) treats warnings as errors.
expect_warnings_as_errors() {
  local cache lax=() since=()
  [[ -z ${2:-} ]] || since=(-newer "$2")
  while IFS= read -r -d '' cache; do
    grep -qx 'CMAKE_PROJECT_NAME:STATIC=orbigrid' "$cache" || continue
    grep -qx 'ORBIGRID_WERROR:BOOL=ON' "$cache" || lax+=("${cache%/CMakeCache.txt}")
  done < <(find "$1" -name .git -prune -o -name CMakeCache.txt "${since[@]}" -print0)
  ((${#lax[@]} == 0)) || ci_fail "builds without warnings as errors (ORBIGRID_WERROR=OFF): ${lax[*]}"
}

# run_check LOG CHECK [ARGUMENTS...]: runs the check CHECK (a function of these, or a command)
# with its output in the file LOG, and sets check_status to its status. It runs as a job of its
# own, started where errexit holds: in the condition of an if or before a || (and in every job
# started from there), bash runs a function with errexit off, and a check whose failing step
# stops it only through errexit would go on and pass. So run_check is never called in a
# condition itself: callers read check_status. Standard input is the check's.
check_status=0
run_check() {
  local log=$1
  shift
  check_status=0
  { "$@"; } >"$log" 2>&1 0<&0 &
  wait "$!" || check_status=$?
}

# The check "$@" must fail: given a planted difference, a comparison that passes would pass
# anything. What it prints goes nowhere.
expect_check_to_fail() {
  run_check /dev/null "$@"
  ((check_status)) || ci_fail "$1 passed a planted difference: $*"
  echo "   $1 fails on a planted difference, as it must"
}

# planted PROPERTY MESSAGE CHECK [ARGUMENTS...]: one row of a check's table of planted cases.
# The check CHECK, given an input that lacks PROPERTY and nothing else, must fail, and its
# output must hold MESSAGE (a fixed text): a check that passes the input, or fails it for
# another reason, does not see that property go. Like run_check, a command of its own.
planted() {
  local property=$1 message=$2 log
  shift 2
  log=$(mktemp)
  run_check "$log" "$@"
  if ((check_status == 0)); then
    rm -f "$log"
    ci_fail "$1 passed a planted input that lacks $property"
  fi
  grep -qF -- "$message" "$log" ||
    { cat "$log" >&2; rm -f "$log"; ci_fail "$1 failed on a planted input that lacks $property, but did not say \"$message\" (its output above)"; }
  rm -f "$log"
  echo "   $1 fails without $property"
}
