# shellcheck shell=bash
# Sourced by .ci/run, .ci/stage and every stage: the shell settings, the project's facts that
# stages check against, and what every kind of stage does alike: installing packages (through
# the packaging scripts' installer), reading the commands of the README and the developer's
# guide and running them as a person does, the model's digest and a listing compared, and the
# planted inputs that each check must fail on. What some stages share beside it, each sourced
# by the stages that use it: lib_reports.sh (the tests' reports), lib_packages.sh (the
# packages' file sets and checks) and lib_roots.sh (pristine Debian roots). Each check is seen
# to fail, for each thing it claims, in a table of planted cases: those of these files in
# .ci/planted_differences.sh, the packages' in the stages that read them.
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

# shellcheck disable=SC2034 # the stages use it
jobs=$(nproc)
model_sha256=$(sed -n 's/^set(model_sha256 \([0-9a-f]*\))$/\1/p' tests/model_facts.cmake)
version=$(sed -n 's/^project(orbigrid VERSION \([0-9.]*\) .*$/\1/p' CMakeLists.txt)
[[ -n $model_sha256 && -n $version ]]

ci_fail() {
  echo "${0##*/}: $*" >&2
  exit 1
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
