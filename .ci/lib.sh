# Sourced by .ci/run and by every stage: the shell settings, the project's facts that stages
# check against, and what several stages do alike (installing packages, reading the commands
# of the README and the developer's guide and running them as a person does, listing skipped
# tests, the check of a cross build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export DEBIAN_FRONTEND=noninteractive
# Wine: no debug chatter, and no offer to install Mono or Gecko into its new prefix; a runtime
# folder, without which Wine 10 says on every start that it is invalid or not set.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  export XDG_RUNTIME_DIR=/tmp/orbigrid-ci-runtime-$EUID
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

jobs=$(nproc)
model_sha256=$(sed -n 's/^set(model_sha256 \([0-9a-f]*\))$/\1/p' tests/model_facts.cmake)
version=$(sed -n 's/^project(orbigrid VERSION \([0-9.]*\) .*$/\1/p' CMakeLists.txt)
[[ -n $model_sha256 && -n $version ]]

ci_fail() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# Installs the Debian packages named that are not installed yet, with one apt-get update per
# machine first, so that a stage run alone on a fresh machine finds what it needs. A package
# that another installed package provides counts as installed (qemu-user-static is such a
# virtual package on unstable). Where unstable (ORBIGRID_DEBIAN_RELEASE, from .ci/debian_root.sh)
# has a package it cannot install, the release's own passing fault, the stage stops with
# status 75 and apt-get's reason, written into the file CI_DISTRIBUTION_FAULT if it names one.
ci_installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed' ||
    dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null | awk -F'\t' -v wanted="$1" '
      $1 == "install ok installed" {
        n = split($2, provided, /, */)
        for (i = 1; i <= n; i++) { sub(/ .*/, "", provided[i]); if (provided[i] == wanted) found = 1 } }
      END { exit !found }'
}
ci_install() {
  local missing=() package output
  for package in "$@"; do
    ci_installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  [[ -e /tmp/orbigrid-ci-apt-updated ]] ||
    { apt-get -o DPkg::Lock::Timeout=900 update -qq && touch /tmp/orbigrid-ci-apt-updated; }
  if ! output=$(apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" 2>&1); then
    echo "$output" >&2
    local reason
    reason=$(awk '/ : (Pre-)?Depends: .*(not installable|not going to be installed)/ {
        for (i = 1; i <= NF; i++) if ($i ~ /Depends:$/) { print $1 " (its " $(i + 1) " cannot be installed)"; exit } }
      /is not installable/ { sub(/^ +/, ""); print; exit }' <<<"$output")
    if [[ ${ORBIGRID_DEBIAN_RELEASE:-} =~ ^(unstable|sid)$ && -n $reason ]]; then
      echo "unstable's fault: $reason" | tee -a "${CI_DISTRIBUTION_FAULT:-/dev/null}" >&2
      exit 75
    fi
    ci_fail "apt-get install ${missing[*]} failed"
  fi
}

# The commands of the sh blocks under the heading "## $2" of the Markdown file $1, one a line,
# in order, its subsections included; $2 may name a heading of another level itself
# ("### Other processors"). With no heading, those of the whole file.
doc_commands() {
  local wanted=${2:-}
  [[ -z $wanted || $wanted == '#'* ]] || wanted="## $wanted"
  awk -v wanted="$wanted" '
    function level(line) { match(line, /^#+/); return RLENGTH }
    /^```/ { block = !fence && $0 == "```sh" && (wanted == "" || inside); fence = !fence; next }
    !fence && /^#+ / { inside = $0 == wanted || (inside && level($0) > level(wanted)); next }
    block' "$1"
}

# Runs the commands of doc_commands "$1" "$2" as a person does: one after the other in one
# bash, which reads them in order from a file (standard input is /dev/null), each shown before it
# runs; the first that fails stops the rest and the shell with its status, which this returns.
# Then fails if the commands left the shell's environment otherwise than they found it (a
# variable exported, changed or removed), which every later command in that shell would inherit.
run_doc_commands() {
  local file=$1 section=$2 commands script before after status=0
  commands=$(doc_commands "$file" "$section")
  [[ -n $commands ]] || ci_fail "$file: no commands under \"## $section\""
  script=$(mktemp) before=$(mktemp) after=$(mktemp)
  {
    printf 'env | LC_ALL=C sort >%q\n' "$before"
    while IFS= read -r command; do
      printf 'echo %q\n' "== $file: $command"
      printf '%s\n' "$command"
      printf 'ci_status=$?; if ((ci_status)); then echo %q "$ci_status" >&2; exit "$ci_status"; fi\n' \
        "$file: this command failed, status"
    done <<<"$commands"
    printf 'env | LC_ALL=C sort >%q\n' "$after"
  } >"$script"
  bash "$script" </dev/null || status=$?
  if ((status == 0)) && ! diff "$before" "$after" >&2; then
    echo "${0##*/}: $file, \"## $section\": the commands changed the shell's environment (< before, > after)" >&2
    status=1
  fi
  rm -f "$script" "$before" "$after"
  return "$status"
}

# The README's command block number $1 (1: build and write the model, 2: build and test).
readme_command() {
  doc_commands README.md | sed -n "$1p"
}

# Prints "skipped test: reason" for every test that the GoogleTest outputs or ctest logs $@
# skipped, and fails if one gives no reason: GoogleTest's skips, and ctest's own, of a CMake
# script test whose output matched its SKIP_REGULAR_EXPRESSION (it prints "skipped: reason").
# ctest takes a GoogleTest skip for one of its own too: that one is listed once.
skipped_with_reasons() {
  awk '/^[0-9]+\/[0-9]+ Testing: / { ctest_name = $3; ctest_reason = ""; skipped_by_gtest = 0 }
    /^skipped: / { ctest_reason = substr($0, 10) }
    /^Skip regular expression found in output/ && !skipped_by_gtest {
      print "   skipped " ctest_name ": " (ctest_reason == "" ? "NO REASON GIVEN" : ctest_reason)
      if (ctest_reason == "") unexplained = 1
      next }
    /: Skipped$/ { getline reason; next }
    /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
      skipped_by_gtest = 1
      name = $0; sub(/^\[  SKIPPED \] /, "", name); sub(/ \([0-9]+ ms\)$/, "", name)
      print "   skipped " name ": " (reason == "" ? "NO REASON GIVEN" : reason)
      if (reason == "") unexplained = 1
      reason = "" }
    END { exit unexplained }' "$@"
}

# Fails unless the tests that the GoogleTest outputs or ctest logs $2... skipped, with their
# reasons, are the lines "test: reason" of $1, no more and no fewer, in any order: a machine
# unlike CI's causes those skips and no others. A * in a line stands for any text (a process
# ID, say). Prints what differs: each skip expected that did not happen, each one that was not
# expected.
expect_skips() {
  local skips
  skips=$(skipped_with_reasons "${@:2}") ||
    { echo "$skips" >&2; ci_fail "a test skipped without a reason"; }
  [[ -z $skips ]] || echo "$skips"
  expected=$1 awk '
    function matches(text, pattern, pieces, n, i, at) {
      n = split(pattern, pieces, "*")
      if (substr(text, 1, length(pieces[1])) != pieces[1]) return 0
      text = substr(text, length(pieces[1]) + 1)
      for (i = 2; i < n; i++) {
        if (!(at = index(text, pieces[i]))) return 0
        text = substr(text, at + length(pieces[i]))
      }
      if (n == 1) return text == ""
      return length(text) >= length(pieces[n]) &&
        substr(text, length(text) - length(pieces[n]) + 1) == pieces[n]
    }
    BEGIN {
      split(ENVIRON["expected"], lines, "\n")
      for (i in lines) if (lines[i] != "") patterns[i] = lines[i] }
    NF == 0 { next }
    { sub(/^   skipped /, "")
      for (i in patterns) if (matches($0, patterns[i])) { delete patterns[i]; next }
      unexpected[++count] = $0 }
    END {
      for (i in patterns) { print "   expected to skip, did not: " patterns[i]; differs = 1 }
      for (i = 1; i <= count; i++) { print "   skipped, not expected: " unexpected[i]; differs = 1 }
      exit differs }' <<<"$skips" >&2 || ci_fail "the tests did not skip what this machine makes them skip"
}

# Fails, naming each skipped test and its reason, if the GoogleTest outputs or ctest logs $@
# show a test skipped: in CI's own setting every case can run, so that a skip there is a
# fault, such as a check of what another user may do that asks the wrong question.
expect_no_skips() {
  local skips
  skips=$(skipped_with_reasons "$@") && [[ -z $skips ]] ||
    { echo "$skips" >&2; ci_fail "tests skipped where every case can run"; }
}

# expect_setting WHAT LOG KEY=PATTERN...: the test programs print, before their tests, one line
# "test setting: user=... folder_fs=... network=..." (tests/support/test_setting.cpp). Fails
# unless the logs or outputs LOG hold such lines and in every one each KEY has a value that
# the glob PATTERN matches (a pattern !P: any value P does not match): the setting that the
# stage WHAT claims held while its tests ran. A stage that runs builds and no tests reads
# "build setting: ..." lines of the same form, that its builds' shells print.
expect_setting() {
  local what=$1 log=$2 lines line expected key pattern
  shift 2
  lines=$(grep -h -E '^(test|build) setting: ' "$log") || ci_fail "$what: no test reported its setting in $log"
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

# Shows on standard error, with diffoscope, how the files $1 and $2 differ.
show_difference() {
  ci_install diffoscope-minimal
  diffoscope --text - "$1" "$2" >&2 || true
}

# The model read from standard input must be the program's, byte for byte ($1 names it).
expect_model() {
  local digest
  digest=$(sha256sum | cut -d' ' -f1)
  [[ $digest == "$model_sha256" ]] || ci_fail "$1: the model has SHA-256 $digest, expected $model_sha256"
}

# The listing $2 of $1 (an archive, a folder) must be $3, line for line; the difference is shown.
expect_listing() {
  local what=$1 actual=$2 expected=$3
  if [[ $actual != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    ci_fail "$what does not hold what it should (< expected, > found)"
  fi
}

# The check "$@" (a function of these) must fail: given a planted difference, a comparison
# that passes would pass anything. What it prints goes nowhere.
expect_check_to_fail() {
  if ("$@") >/dev/null 2>&1; then
    ci_fail "$1 passed a planted difference: $*"
  fi
  echo "   $1 fails on a planted difference, as it must"
}

# Builds the program and the tests for the toolchain file cmake/toolchains/$1.cmake and build
# type $2, runs the tests under its emulator (further arguments go to ctest), and checks the
# model that the build wrote (through the emulator) for the add-on.
check_target() {
  local toolchain=$1 build_type=$2
  shift 2
  local build="build-cross-$toolchain-$build_type"
  local started=$SECONDS
  echo "== $toolchain, $build_type"
  mkdir -p "$build"
  if ! { cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type" -DORBIGRID_WERROR=ON &&
    cmake --build "$build" -j "$jobs"; } >"$build/ci-build.log" 2>&1; then
    cat "$build/ci-build.log"
    exit 1
  fi
  ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$jobs" "$@"
  expect_model "$toolchain: $build/addon/orbigrid/models/orbigrid.cmod" \
    <"$build/addon/orbigrid/models/orbigrid.cmod"
  echo "   $toolchain $build_type: the exact model, $((SECONDS - started)) s"
}

# For .ci/run: runs the stage script $2 (with the arguments that follow) under the name $1,
# unless one has failed; records its result and time for ci_summary. A stage that passes must
# leave the clone as it found it: what it writes goes into a build folder, dist/ or a temporary
# folder (git status shows nothing), so that what a user sees after the README's commands is
# only what the README names. A stage that ends with status 75 (see ci_install) did not run for
# unstable's fault, which it names; the run goes on.
ci_stage_names=() ci_stage_results=() ci_stage_seconds=() ci_failed_stage=""
ci_stage() {
  ci_stage_names+=("$1")
  if [[ -n $ci_failed_stage ]]; then
    ci_stage_results+=("not run") ci_stage_seconds+=("")
    return
  fi
  echo "==== Stage $1: ${*:2}"
  local started=$SECONDS status=0 left fault
  fault=$(mktemp)
  CI_DISTRIBUTION_FAULT=$fault bash "$2" "${@:3}" || status=$?
  ci_stage_seconds+=("$((SECONDS - started))")
  if ((status == 0)) && left=$(git status --porcelain --untracked-files=all) && [[ -n $left ]]; then
    echo "${0##*/}: stage $1 left in the clone (git status):"$'\n'"$left" >&2
    status=1
  fi
  if ((status == 0)); then
    ci_stage_results+=(passed)
  elif ((status == 75)) && [[ -s $fault ]]; then
    ci_stage_results+=("not run, $(head -n1 "$fault")")
  else
    ci_stage_results+=("FAILED ($status)")
    ci_failed_stage=$1
  fi
  rm -f "$fault"
}

# For .ci/run: the table of every stage's result and seconds, and the total; a failed stage
# first, above it, and then the exit status.
ci_summary() {
  local i total=0
  echo
  [[ -z $ci_failed_stage ]] || echo "==== CI FAILED in stage $ci_failed_stage"
  ci_summary_row stage seconds result
  for i in "${!ci_stage_names[@]}"; do
    ci_summary_row "${ci_stage_names[i]}" "${ci_stage_seconds[i]}" "${ci_stage_results[i]}"
    total=$((total + ${ci_stage_seconds[i]:-0}))
  done
  ci_summary_row total "$total" ""
  [[ -z $ci_failed_stage ]]
}

# One row of ci_summary's table: the stage's name, its seconds and its result, which may be long.
ci_summary_row() {
  printf '%-30s %8s  %s\n' "$1" "$2" "$3"
}
