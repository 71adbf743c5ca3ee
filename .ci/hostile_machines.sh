#!/usr/bin/env bash
# The README build's tests on machines unlike CI's: with TMPDIR on a noexec tmpfs (the build
# folder open to all, then closed to other users), without /proc, with every seccomp() refused,
# with the close supervisor's answers refused as by Linux 5.0 to 5.4, in a user namespace
# without user 65534, with TMPDIR closed to other users, and with standard input and output
# closed. Each run must pass and skip exactly the tests that such a machine cannot run, each
# with its reason: a skip missing means a case ran where it cannot have (or was never tried),
# one more means a case gave up where it could run, and a skip without a reason fails.
# Run alone, as root, after the README's test command: .ci/hostile_machines.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

# mount makes the machines' file systems.
install_missing mount strace
configure_with_git build
program=$PWD/build/orbigrid
failure_row=Rows/FailureCase.EndsWithADiagnosticAndANonZeroStatus
# The tests that run a program as user 65534: the two permission rows, the manual page's
# example of a refused open (not in orbigrid_program_tests), and the harness's own test of it,
# whose script lies in the temporary folder.
permission_rows="$failure_row/folder_not_writable__no_model_file_yet
$failure_row/existing_model_file_not_writable"
manual_page=ManualPages.DiagnosticsExamplesAreWhatOrbigridPrints
harness=RunProgram.RunsAProgramAsUser65534FromWhereThatUserCanReachIt
harness_script="orbigrid-test-*/print-who-runs"
# The two rows whose final close is made to fail.
close_rows="$failure_row/the_final_close_fails
$failure_row/the_final_close_fails_with_standard_error_closed"

# "test: $2" for each test named in $1, one a line.
skips() {
  local test
  while IFS= read -r test; do printf '%s: %s\n' "$test" "$2"; done <<<"$1"
}

# Why user 65534 cannot run $1, which the temporary folder $2 does not let it run either ($3).
no_copy_runs() {
  echo "user 65534 cannot run $1 where it lies, nor its copy in the temporary folder $2" \
    "(Permission denied): $3"
}

# Runs the README build's tests in a mount namespace of its own, after the given mount
# command; they must skip what $2 says (lines "test: reason") and report the setting $3...
report=$(ctest_report build)
ctest_after_mount() {
  rm -f "$report"
  unshare -m bash -c "$1"' && ctest --test-dir build -LE exhaustive --no-tests=error -j '"$jobs"' --output-junit '"$report" \
    >hostile.log 2>&1 || { cat hostile.log; return 1; }
  expect_all_tests_ran "this machine" build
  expect_skips "$2" "$report"
  expect_setting "this machine" "$report" "${@:3}"
}
# gtest_run REPORT PROGRAM [ARGUMENTS...]: a test program run alone, its output added to
# hostile.log and its GoogleTest report written anew into REPORT.
gtest_run() {
  local report=$1
  shift
  rm -f "$report"
  "$@" --gtest_output="xml:$report" >>hostile.log 2>&1 || { cat hostile.log; exit 1; }
}

# The build folder open to all takes every folder above it open to others' search, as many
# a clone's home (/root, mode 700) is not: those are opened for this stage and closed again.
closed_above=()
for folder in "$PWD" $(dirname "$PWD" | awk -F/ '{ path = ""
  for (i = 2; i <= NF; i++) { path = path "/" $i; print path } }'); do
  if (((0$(stat -c %a "$folder") & 1) == 0)); then
    closed_above+=("$folder")
    chmod o+x "$folder"
  fi
done
trap '((${#closed_above[@]} == 0)) || chmod o-x "${closed_above[@]}"' EXIT

noexec_tmp=$(mktemp -d)
noexec_mount="mount -t tmpfs -o noexec,mode=1777 tmpfs $noexec_tmp && export TMPDIR=$noexec_tmp"
noexec="the temporary folder does not let that user run programs (mounted noexec, for one)"
script_in_noexec_tmp=$(skips "$harness" "$(no_copy_runs "$noexec_tmp/$harness_script" \
  "$noexec_tmp" "$noexec")")
echo "-- TMPDIR on a noexec tmpfs, the build folder open to all"
ctest_after_mount "$noexec_mount" "$script_in_noexec_tmp" "tmp=$noexec_tmp" tmp_exec=no
echo "-- TMPDIR on a noexec tmpfs, the build folder closed to other users"
chmod o-rwx build
ctest_after_mount "$noexec_mount" "$script_in_noexec_tmp
$(skips "$permission_rows"$'\n'"$manual_page" \
  "$(no_copy_runs "$program" "$noexec_tmp" "$noexec")")" "tmp=$noexec_tmp" tmp_exec=no ||
  { chmod o+rx build; exit 1; }
chmod o+rx build
rmdir "$noexec_tmp"

echo "-- No /proc: an empty tmpfs over it"
ctest_after_mount "mount -t tmpfs none /proc" "$(skips "$close_rows" "cannot read /proc/*/fd \
(No such file or directory): without /proc the test cannot tell which close() is that of \
orbigrid.cmod")" proc=no

echo "-- seccomp refused: strace fails every seccomp() of each test program and its children"
rm -f hostile.log
reports=()
for tests in orbigrid_{unit,program,tool,addon,manual_page}_tests; do
  reports+=("$PWD/build/$tests-seccomp.xml")
  gtest_run "${reports[-1]}" strace -f -qq -o /dev/null -e trace=seccomp \
    -e inject=seccomp:error=ENOSYS "build/tests/$tests"
done
expect_skips "$(skips "$close_rows" "this system refuses the seccomp filter that makes a close \
fail (Function not implemented)")" "${reports[@]}"

echo "-- The close supervisor's answers refused, as Linux 5.0 to 5.4 refuse a close let through"
# The supervisor thread's second ioctl() is its first answer: strace makes it fail with EINVAL.
rm -f hostile.log
gtest_run "$PWD/build/ioctl.xml" strace -f -qq -o /dev/null -e trace=ioctl \
  -e inject=ioctl:error=EINVAL:when=2 build/tests/orbigrid_program_tests --gtest_filter='*final_close*'
expect_skips "$(skips "$close_rows" "this kernel refuses the supervisor's answer to a close \
(Invalid argument); letting a close through, SECCOMP_USER_NOTIF_FLAG_CONTINUE, needs Linux 5.5 \
or later")" "$PWD/build/ioctl.xml"

echo "-- In a user namespace of its own, as its root: no user 65534 to become"
rm -f hostile.log
gtest_run "$PWD/build/userns.xml" unshare -U -r build/tests/orbigrid_program_tests
expect_skips "$(skips "$permission_rows"$'\n'"$harness" "cannot switch to user 65534 to run the \
program (Operation not permitted): this machine does not let the tests become that user (a user \
namespace that does not map it, for one)")" "$PWD/build/userns.xml"

echo "-- TMPDIR closed to other users"
closed_tmp=$(mktemp -d)
chmod 700 "$closed_tmp"
closed="the temporary folder is closed to other users"
rm -f hostile.log
gtest_run "$PWD/build/closed-tmp.xml" env TMPDIR="$closed_tmp" build/tests/orbigrid_program_tests
expect_skips "$(skips "$permission_rows" \
  "user 65534 cannot reach the test folder under $closed_tmp (Permission denied): $closed")
$(skips "$harness" "$(no_copy_runs "$closed_tmp/$harness_script" "$closed_tmp" "$closed")")" \
  "$PWD/build/closed-tmp.xml"
expect_setting "with TMPDIR closed to others" hostile.log "tmp=$closed_tmp"
rmdir "$closed_tmp"

echo "-- The program tests started with standard input and output closed: nothing skips"
rm -f build/closed-streams.xml
build/tests/orbigrid_program_tests --gtest_output=xml:"$PWD/build/closed-streams.xml" <&- >&- ||
  ci_fail "the program tests failed with standard input and output closed"
expect_tests_ran "with standard input and output closed" \
  "$(build/tests/orbigrid_program_tests --gtest_list_tests | grep -c '^  ')" "$PWD/build/closed-streams.xml"
expect_no_skips "$PWD/build/closed-streams.xml"
rm hostile.log
