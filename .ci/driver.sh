#!/usr/bin/env bash
# CI's own driver, the ci_stage and ci_summary of lib.sh that .ci/run runs every stage with,
# on stand-in stages in a scratch repository: a stage that fails must stop the run with a non-zero
# status naming it, the stages after it must not run, and a stage that passes but leaves a file
# in the clone must fail, naming the file. Otherwise a failing stage could pass CI unseen.
# Run alone from the clone's root: .ci/driver.sh
source "$(dirname "$0")/lib.sh"

ci_install git
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The driver as it stands in this tree, with the two files lib.sh reads facts from, committed in
# a repository of their own.
mkdir -p "$scratch/clone/.ci" "$scratch/clone/tests"
cp .ci/lib.sh "$scratch/clone/.ci/"
cp CMakeLists.txt "$scratch/clone/"
cp tests/model_facts.cmake "$scratch/clone/tests/"
git -C "$scratch/clone" init -q
git -C "$scratch/clone" add .
git -C "$scratch/clone" -c user.name=CI -c user.email=ci@localhost commit -q -m "CI's driver"
mkdir "$scratch/stand-ins"
echo 'exit 0' >"$scratch/stand-ins/passes"
echo 'exit 3' >"$scratch/stand-ins/fails"
echo "touch $scratch/ran-after-a-failure" >"$scratch/stand-ins/must-not-run"
echo 'echo leftover >stand-in.log' >"$scratch/stand-ins/leaves-a-file"
# As ci_install ends a stage on unstable whose packages cannot be installed, and a stage that
# ends with that status but names no such fault.
# shellcheck disable=SC2016 # the stand-in stage expands it
echo 'echo "unstable'"'"'s fault: wine64 (its libwine cannot be installed)" >"$CI_DISTRIBUTION_FAULT"; exit 75' \
  >"$scratch/stand-ins/finds-unstable-at-fault"
echo 'exit 75' >"$scratch/stand-ins/exits-75-naming-no-fault"

# Runs the stand-in stages $@ (names of files in stand-ins/) through the driver in the scratch
# repository, as .ci/run runs the real ones; writes what it printed and its exit status into
# driver.log.
drive() {
  local stand_in status=0
  (
    cd "$scratch/clone"
    source .ci/lib.sh
    for stand_in in "$@"; do
      ci_stage "stand-in that $stand_in" "$scratch/stand-ins/$stand_in"
    done
    ci_summary
  ) >"$scratch/driver.log" 2>&1 || status=$?
  echo "exit status $status" >>"$scratch/driver.log"
}

# expect_driver_output LINE...: the driver's output holds each line, exactly.
expect_driver_output() {
  local line
  for line in "$@"; do
    grep -qxF -- "$line" "$scratch/driver.log" ||
      { cat "$scratch/driver.log" >&2; ci_fail "the driver's output lacks the line: $line"; }
  done
}

# expect_driver_row STAGE RESULT: the driver's table has the row of STAGE with RESULT, and in
# between the stage's seconds, whatever they are (a busy machine takes longer), or none for a
# stage that did not run.
expect_driver_row() {
  awk -v name="$1 " -v result="$2" '
    index($0, name) == 1 && match(rest = substr($0, length(name) + 1), /^ *[0-9]*  /) &&
      substr(rest, RLENGTH + 1) == result { found = 1 }
    END { exit !found }' "$scratch/driver.log" ||
    { cat "$scratch/driver.log" >&2; ci_fail "the driver's table lacks the row: $1 ... $2"; }
}

drive passes
expect_driver_output "exit status 0"
expect_driver_row "stand-in that passes" passed
drive passes fails must-not-run
expect_driver_output "==== CI FAILED in stage stand-in that fails" "exit status 1"
expect_driver_row "stand-in that fails" "FAILED (3)"
expect_driver_row "stand-in that must-not-run" "not run"
[[ ! -e $scratch/ran-after-a-failure ]] || ci_fail "a stage ran after one had failed"
echo "   a failing stand-in stage stops the run, named, with exit status 1; the next did not run"
drive finds-unstable-at-fault passes
expect_driver_output "exit status 0"
expect_driver_row "stand-in that passes" passed
expect_driver_row "stand-in that finds-unstable-at-fault" \
  "not run, unstable's fault: wine64 (its libwine cannot be installed)"
drive exits-75-naming-no-fault passes
expect_driver_output "==== CI FAILED in stage stand-in that exits-75-naming-no-fault" "exit status 1"
echo "   a stand-in stage that unstable's packages stop is not run, naming them, and the run goes on"
drive leaves-a-file passes
expect_driver_output "==== CI FAILED in stage stand-in that leaves-a-file" "?? stand-in.log" "exit status 1"
echo "   a stand-in stage that leaves a file in the clone fails, naming it"
