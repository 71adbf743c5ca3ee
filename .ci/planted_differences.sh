#!/usr/bin/env bash
# The checks that CI's stages share, each with a table of planted cases, after the runner of
# these tables itself, on a check whose failing step stops it only through errexit, in the
# middle of a function and of a pipeline: for each thing a check
# claims (in its comment, its messages, the options it gives a tool, the fields it reads), one
# planted input that lacks that alone must fail it, saying that property's message (planted,
# in .ci/lib.sh), after the unplanted input is seen to pass. The model's digest; the texts'
# figures of the model; a listing, and the file sets with_folders writes; the documents'
# command blocks and their run; the count of tests run, with and without a build folder's
# definitions; the skips, expected and not; the setting the tests report; a refusal's one
# message. The reports are GoogleTest's and CTest's own forms, CTest's disabled test and test
# without its program taken from a scratch project that CTest runs here. (The manual pages', the
# fuzz run's and the cross builds' checks have their tables in their own stages, the packages'
# in theirs.) Takes a few seconds. Run alone after the README's build: .ci/planted_differences.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh
source .ci/lib_packages.sh

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT

echo "== run_check, which runs every planted row"
stops_midway() { echo "a step failed"; false; echo "went on"; }
stops_in_a_pipeline() { echo "a step failed"; true | false; echo "went on"; }
for check in stops_midway stops_in_a_pipeline; do
  planted "a step that fails" "a step failed" "$check"
  expect_check_to_fail "$check"
done

echo "== expect_model"
./build/orbigrid >/dev/null
mv orbigrid.cmod "$planted/orbigrid.cmod"
expect_model "the model as the README's build writes it" <"$planted/orbigrid.cmod"
cp "$planted/orbigrid.cmod" "$planted/built.cmod"
# One byte changed: the 2 of "25.2000008" in the spokes' first outer vertex.
size=$(wc -c <"$planted/orbigrid.cmod")
sed -i '0,/25\.2000008/s//25.3000008/' "$planted/orbigrid.cmod"
[[ $(wc -c <"$planted/orbigrid.cmod") -eq $size ]] || ci_fail "the planted model is not the model's size"
head -c -1 "$planted/built.cmod" >"$planted/short.cmod"
planted "every byte of the model (one changed)" "the model has SHA-256" \
  expect_model "a model one byte off" <"$planted/orbigrid.cmod"
planted "the model's last byte" "the model has SHA-256" expect_model "a model cut short" <"$planted/short.cmod"

# The check of the texts' figures that the README's tests run (tests/check_model_texts.cmake),
# on the model as built: it passes the texts as they are, and fails on copies with one stale
# figure each, the README's first byte count one more and the manual page's digest with its
# last digit changed, naming the file and the line.
texts_state_the_model() {  # the texts $2... of the folder $1
  local texts
  texts=$(printf "$1/%s;" "${@:2}")
  cmake -DMODEL="$planted/built.cmod" -DROOT="$1" -DTEXTS="${texts%;}" \
    -P tests/check_model_texts.cmake
}
# The texts that state the model's figures, as tests/CMakeLists.txt lists them.
read -r -a model_texts < <(sed -n 's/^set(model_texts \(.*\))$/\1/p' tests/CMakeLists.txt)
((${#model_texts[@]})) || ci_fail "tests/CMakeLists.txt lists no model_texts"
texts_state_the_model "$PWD" "${model_texts[@]}" >/dev/null
mkdir "$planted/texts"
IFS=: read -r size_line size_text < <(grep -n -m1 -oE '[0-9]+(,[0-9]{3})+ bytes' README.md) ||
  ci_fail "README.md states no byte count"
stale_size=${size_text% bytes}
stale_size=${stale_size%?}$(((${stale_size: -1} + 1) % 10))
sed "${size_line}s/$size_text/$stale_size bytes/" README.md >"$planted/texts/README.md"
digest_line=$(grep -n -m1 -F "$model_sha256" man/orbigrid.1 | cut -d: -f1)
stale_digest=${model_sha256%?}$(tr 0-9a-f 1-9a-f0 <<<"${model_sha256: -1}")
sed "${digest_line}s/$model_sha256/$stale_digest/" man/orbigrid.1 >"$planted/texts/orbigrid.1"
{ ! cmp -s README.md "$planted/texts/README.md" && ! cmp -s man/orbigrid.1 "$planted/texts/orbigrid.1"; } ||
  ci_fail "no stale figure planted"
expect_check_to_fail texts_state_the_model "$planted/texts" README.md
expect_check_to_fail texts_state_the_model "$planted/texts" orbigrid.1
stale=$(texts_state_the_model "$planted/texts" README.md orbigrid.1 2>&1) && ci_fail "stale figures passed"
{ grep -qF "  README.md:$size_line: $stale_size bytes, but the model has $size_text" <<<"$stale" &&
  grep -qF "  orbigrid.1:$digest_line: SHA-256 $stale_digest, but the model has" <<<"$stale"; } ||
  ci_fail "the check of the texts does not name the stale figures' files and lines: $stale"
echo "   the check of the texts names README.md:$size_line ($stale_size bytes) and" \
  "orbigrid.1:$digest_line (SHA-256 ...${stale_digest: -8}), as it must"

echo "== expect_listing, with_folders"
listing=$'orbigrid/\norbigrid/models/\norbigrid/models/orbigrid.cmod\norbigrid/orbigrid.ssc'
expect_listing "a listing" "$listing" "$listing"
planted "only the entries expected (one more)" "does not hold what it should" \
  expect_listing "a listing with one entry more" "$listing"$'\norbigrid/extra.txt' "$listing"
planted "every entry expected (the last left out)" "does not hold what it should" \
  expect_listing "a listing without its last entry" "$(head -n -1 <<<"$listing")" "$listing"
planted "the entries' order" "does not hold what it should" \
  expect_listing "a listing in another order" "$(LC_ALL=C sort -r <<<"$listing")" "$listing"
planted "each entry's whole name" "does not hold what it should" \
  expect_listing "a listing with a name cut short" "${listing/orbigrid.ssc/orbigrid.ss}" "$listing"
# with_folders writes the listings that the package checks expect: each file with the folders
# above it, each once, under a prefix, without the top folder given, sorted by bytes.
expect_listing "with_folders, a file's folders" "$(with_folders "" <<<"a/b/c.txt")" $'a/\na/b/\na/b/c.txt'
expect_listing "with_folders, under a prefix and below a top folder" \
  "$(printf '%s\n' top/a/c top/b | with_folders ./ top/)" $'./top/a/\n./top/a/c\n./top/b'
expect_listing "with_folders, each folder once, sorted by bytes" \
  "$(printf '%s\n' b/x B/y b/z | with_folders "")" $'B/\nB/y\nb/\nb/x\nb/z'
echo "   with_folders writes each listing as it must"

echo "== doc_commands, run_doc_commands"
# Blocks of commands in a Markdown file, each named by the line above it (or the blank line
# between); a command prints, or fails, or changes the environment, or reads its input.
ran=$planted/ran
cat >"$planted/commands.md" <<DOC
<!-- commands: first -->
\`\`\`sh
echo first >>$ran
\`\`\`

<!-- commands: second -->

\`\`\`sh
echo one >>$ran
echo two >>$ran
\`\`\`
<!-- commands: fails -->
\`\`\`sh
false
echo after >>$ran
\`\`\`
<!-- commands: exports -->
\`\`\`sh
export ORBIGRID_PLANTED=1
\`\`\`
<!-- commands: reads -->
\`\`\`sh
read -r line
\`\`\`
<!-- commands: prose -->
Words between the name and the block.
\`\`\`sh
echo prose >>$ran
\`\`\`
Text that names <!-- commands: decoy --> in a line of its own.
\`\`\`sh
echo decoy >>$ran
\`\`\`
<!-- commands: last -->
\`\`\`sh
test planted =
\`\`\`
DOC
expect_listing "doc_commands, the second block" "$(doc_commands "$planted/commands.md" second)" \
  "echo one >>$ran"$'\n'"echo two >>$ran"
run_doc_commands "$planted/commands.md" second >"$planted/second.log"
expect_listing "run_doc_commands, what the commands did" "$(cat "$ran")" $'one\ntwo'
grep -qxF "== $planted/commands.md: echo two >>$ran" "$planted/second.log" ||
  ci_fail "run_doc_commands did not show each command before it ran"
run_doc_commands "$planted/commands.md" last planted >/dev/null
planted "a block of the name" "no block of commands named" run_doc_commands "$planted/commands.md" none
planted "a line that is the name alone" "no block of commands named" run_doc_commands "$planted/commands.md" decoy
planted "the block right below its name" "no block of commands named" run_doc_commands "$planted/commands.md" prose
planted "every command passing" "this command failed, status 1" run_doc_commands "$planted/commands.md" fails
expect_listing "run_doc_commands, after the command that failed" "$(cat "$ran")" $'one\ntwo'
planted "the environment as the commands found it" "changed the shell's environment" \
  run_doc_commands "$planted/commands.md" exports
planted "standard input /dev/null" "this command failed, status 1" \
  run_doc_commands "$planted/commands.md" reads <<<"a line it must not read"
planted "the words that end the last command" "this command failed, status" \
  run_doc_commands "$planted/commands.md" last other
[[ ! -s $planted/ran || $(cat "$ran") == $'one\ntwo' ]] || ci_fail "run_doc_commands ran what it must not: $(cat "$ran")"

# The reports. GoogleTest's own: one test skipped, with its reason, and one passed.
cat >"$planted/skipped.xml" <<'REPORT'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="2" failures="0" disabled="0" errors="0" time="0" name="AllTests">
  <testsuite name="Rows/FailureCase" tests="2" failures="0" disabled="0" skipped="1" errors="0" time="0">
    <testcase name="the_final_close_fails" file="tests/program_failure_test.cpp" line="160" status="run" result="skipped" time="0" classname="Rows/FailureCase">
      <skipped message="tests/program_failure_test.cpp:160&#x0A;needs Linux 5.5 or later"><![CDATA[tests/program_failure_test.cpp:160
needs Linux 5.5 or later]]></skipped>
    </testcase>
    <testcase name="a_directory_named_orbigrid_cmod" file="tests/program_failure_test.cpp" line="90" status="run" result="completed" time="0" classname="Rows/FailureCase" />
  </testsuite>
</testsuites>
REPORT
skip_line="Rows/FailureCase.the_final_close_fails: needs Linux 5.5 or later"
# The same skip with no reason given, and with only GoogleTest's trace after the file's line.
sed 's/needs Linux 5.5 or later//' "$planted/skipped.xml" >"$planted/unexplained.xml"
sed 's/needs Linux 5.5 or later/Google Test trace:/' "$planted/skipped.xml" >"$planted/traced.xml"
# The passing test alone; the other failed instead; the other disabled, as GoogleTest writes it.
sed '/the_final_close_fails/,/<\/testcase>/d' "$planted/skipped.xml" >"$planted/passed.xml"
sed -e '/the_final_close_fails/,/<\/testcase>/d' \
  -e 's|result="completed" time="0" classname="Rows/FailureCase" />|result="completed" time="0" classname="Rows/FailureCase"><failure message="tests/program_failure_test.cpp:95"/></testcase>|' \
  "$planted/skipped.xml" >"$planted/failed.xml"
sed -e 's/name="the_final_close_fails"/name="DISABLED_the_final_close_fails"/' \
  -e 's/status="run" result="skipped"/status="notrun" result="suppressed"/' \
  -e '/<skipped message/,/]]><\/skipped>/d' "$planted/skipped.xml" >"$planted/gtest-disabled.xml"

# CTest's report: a CMake script test skipped, saying why, through its skip expression, a
# GoogleTest test that CTest ran skipped, saying why in GoogleTest's form, and one that failed.
cat >"$planted/ctest-skipped.xml" <<'REPORT'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="3" failures="1" disabled="0" skipped="2" hostname="" time="0">
	<testcase name="dist_refuses_a_clone_that_differs_from_its_commit" classname="dist_refuses_a_clone_that_differs_from_its_commit" time="0.01" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>skipped: the check of a clone's changes needs git
</system-out>
	</testcase>
	<testcase name="Permissions.UnreadableFolder" classname="Permissions.UnreadableFolder" time="0.01" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>test setting: user=0(root) network=lo
tests/permission_test.cpp:40: Skipped
user 65534 cannot reach the temporary folder
[  SKIPPED ] Permissions.UnreadableFolder (0 ms)
</system-out>
	</testcase>
	<testcase name="ListLine.PlainLineAddsOnlyTheLineFeed" classname="ListLine.PlainLineAddsOnlyTheLineFeed" time="0.01" status="fail">
		<failure message="Failed"/>
		<system-out>test setting: user=0(root) network=lo
</system-out>
	</testcase>
</testsuite>
REPORT
ctest_skip_lines=$'dist_refuses_a_clone_that_differs_from_its_commit: the check of a clone\'s changes needs git\nPermissions.UnreadableFolder: user 65534 cannot reach the temporary folder'
sed 's/^user 65534 cannot reach the temporary folder$//' "$planted/ctest-skipped.xml" >"$planted/ctest-unexplained.xml"

# A scratch project that CTest runs here, for its own reports: a test that runs, one that
# skips saying why, one of the label exhaustive; and, in another, a test disabled and one
# whose program is not there.
mkdir "$planted/scratch" "$planted/broken"
cat >"$planted/scratch/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.20)
project(scratch NONE)
enable_testing()
add_test(NAME runs COMMAND "${CMAKE_COMMAND}" -E echo "test setting: user=0(root) network=lo")
add_test(NAME skips COMMAND "${CMAKE_COMMAND}" -E echo "skipped: the scratch project skips it")
set_tests_properties(skips PROPERTIES SKIP_REGULAR_EXPRESSION "^skipped: ")
add_test(NAME long COMMAND "${CMAKE_COMMAND}" -E true)
set_tests_properties(long PROPERTIES LABELS exhaustive)
PROJECT
cat >"$planted/broken/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.20)
project(broken NONE)
enable_testing()
add_test(NAME runs COMMAND "${CMAKE_COMMAND}" -E true)
add_test(NAME disabled COMMAND "${CMAKE_COMMAND}" -E true)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
add_test(NAME missing COMMAND "${CMAKE_CURRENT_BINARY_DIR}/no-such-program")
PROJECT
for project in scratch broken; do
  cmake -S "$planted/$project" -B "$planted/$project-build" >/dev/null
done
ci_ctest "$planted/scratch-build" -LE exhaustive >/dev/null
# A report of the exhaustive test too, and one of a test left out, each in a folder that
# stands for the scratch build (its tests are the scratch build's, read from there).
stand_in() {  # NAME CTEST-OPTIONS...: the folder $planted/NAME, its report that of ctest's options
  mkdir -p "$planted/$1/Testing"
  printf 'subdirs("%s")\n' "$planted/scratch-build" >"$planted/$1/CTestTestfile.cmake"
  ctest --test-dir "$planted/scratch-build" --output-junit "$(ctest_report "$planted/$1")" "${@:2}" >/dev/null
  echo "$planted/$1"
}
ctest --test-dir "$planted/broken-build" -R '^(runs|disabled)$' --output-junit "$planted/ctest-disabled.xml" >/dev/null
! ctest --test-dir "$planted/broken-build" -R '^(runs|missing)$' --output-junit "$planted/ctest-missing.xml" \
  >/dev/null 2>&1 || ci_fail "CTest passed a test whose program is not there"
grep -q 'status="disabled"' "$planted/ctest-disabled.xml" ||
  ci_fail "CTest's report of the scratch project holds no disabled test"

echo "== expect_tests_ran, defined_tests, expect_all_tests_ran"
# The summary that the count reads, over CTest's own reports: the disabled test not counted
# as run, the one without its program failed, neither a skip.
expect_listing "test_report.py's summary of a disabled test and one without its program" \
  "$(test_report summary "$planted/ctest-disabled.xml" "$planted/ctest-missing.xml")" \
  "tests=3 failed=1 skipped=0 disabled=1"
expect_tests_ran "GoogleTest's report" 2 "$planted/skipped.xml" >/dev/null
expect_tests_ran "two reports" 4 "$planted/skipped.xml" "$planted/skipped.xml" >/dev/null
expect_tests_ran "CTest's report" 2 "$(ctest_report "$planted/scratch-build")" >/dev/null
: >"$planted/empty.xml"
planted "a report" "no test report" expect_tests_ran "a run that wrote no report" 2 "$planted/no-such-report.xml"
planted "a report that holds something" "no test report" expect_tests_ran "an empty report" 2 "$planted/empty.xml"
planted "every report (the second not there)" "no test report" \
  expect_tests_ran "a second report missing" 4 "$planted/skipped.xml" "$planted/no-such-report.xml"
planted "a report named" "no test report named" expect_tests_ran "no report named" 0
planted "the count run (one fewer)" "2 tests ran, expected 3" expect_tests_ran "one test fewer" 3 "$planted/skipped.xml"
planted "the count run (one more)" "2 tests ran, expected 1" expect_tests_ran "one test more" 1 "$planted/skipped.xml"
planted "the count over all the reports" "4 tests ran, expected 2" \
  expect_tests_ran "two reports" 2 "$planted/skipped.xml" "$planted/skipped.xml"
planted "every test passing, in GoogleTest's report" "1 of the tests failed" expect_tests_ran "a failure" 1 "$planted/failed.xml"
planted "every test passing, in CTest's report" "1 of the tests failed" \
  expect_tests_ran "a failure" 3 "$planted/ctest-skipped.xml"
planted "every program there, in CTest's report" "1 of the tests failed" \
  expect_tests_ran "a test without its program" 2 "$planted/ctest-missing.xml"
planted "every test enabled, in CTest's report" "1 tests are disabled, never run" \
  expect_tests_ran "a disabled test" 1 "$planted/ctest-disabled.xml"
planted "every test enabled, in GoogleTest's report" "1 tests are disabled, never run" \
  expect_tests_ran "a disabled test" 1 "$planted/gtest-disabled.xml"
expect_all_tests_ran "the scratch build" "$planted/scratch-build" >/dev/null
planted "every test defined run (one left out)" "1 tests ran, expected 2" \
  expect_all_tests_ran "a test left out" "$(stand_in left-out -R '^runs$')"
planted "the exhaustive tests left out by default" "3 tests ran, expected 2" \
  expect_all_tests_ran "the exhaustive test run" "$(stand_in exhaustive)"
planted "the tests that the options select" "2 tests ran, expected 1" \
  expect_all_tests_ran "the tests of one name" "$planted/scratch-build" -R '^runs$'

echo "== expect_skips, expect_no_skips"
expect_skips "$skip_line" "$planted/skipped.xml"
expect_skips "$ctest_skip_lines" "$planted/ctest-skipped.xml" >/dev/null
expect_skips "Rows/FailureCase.the_final_close_fails: needs * or later"$'\n'"$(tac <<<"$ctest_skip_lines")" \
  "$planted/ctest-skipped.xml" "$planted/skipped.xml" >/dev/null
expect_no_skips "$planted/passed.xml" "$planted/ctest-missing.xml"
planted "only the skips expected" "skipped, not expected: $skip_line" expect_skips "" "$planted/skipped.xml"
planted "every skip expected" "expected to skip, did not: Rows/FailureCase.a_directory_named_orbigrid_cmod" \
  expect_skips "$skip_line"$'\nRows/FailureCase.a_directory_named_orbigrid_cmod: *' "$planted/skipped.xml"
planted "only the skips expected, in a later report" "skipped, not expected: $skip_line" \
  expect_skips "" "$planted/passed.xml" "$planted/skipped.xml"
planted "one skip for each line expected" "skipped, not expected: $skip_line" \
  expect_skips "Rows/FailureCase.*" "$planted/skipped.xml" "$planted/skipped.xml"
planted "each skip's whole line" "expected to skip, did not" \
  expect_skips "Rows/FailureCase.the_final_close_fails: needs Linux" "$planted/skipped.xml"
# skip_glob: a * is any text, every other character itself, the glob's and extglob's too.
while read -r character pattern; do
  planted "$character standing for itself" "expected to skip, did not" \
    expect_skips "Rows/FailureCase.the_final_close_fails: needs Linux $pattern" "$planted/skipped.xml"
done <<'ROWS'
? 5.? or later
[ [0-9].5 or later
( @(5).5 or later
\ 5\.5 or later
ROWS
planted "a reason for each skip" "a test skipped without a reason" \
  expect_skips "Rows/FailureCase.the_final_close_fails: *" "$planted/unexplained.xml"
planted "a reason, not GoogleTest's trace" "a test skipped without a reason" \
  expect_skips "Rows/FailureCase.the_final_close_fails: *" "$planted/traced.xml"
planted "a reason, in GoogleTest's form in CTest's report" "a test skipped without a reason" \
  expect_skips "$ctest_skip_lines" "$planted/ctest-unexplained.xml"
planted "every test enabled, or expected disabled" "skipped, not expected: disabled: disabled (CTest's DISABLED property)" \
  expect_skips "" "$planted/ctest-disabled.xml"
planted "every GoogleTest test unskipped" "$skip_line" expect_no_skips "$planted/skipped.xml"
planted "every CTest test unskipped" "dist_refuses_a_clone_that_differs_from_its_commit: the check" \
  expect_no_skips "$planted/ctest-skipped.xml"
planted "every test unskipped, in a later report" "$skip_line" expect_no_skips "$planted/passed.xml" "$planted/skipped.xml"
planted "every test unskipped, even one without a reason" "NO REASON GIVEN" expect_no_skips "$planted/unexplained.xml"
planted "every test enabled, in CTest's report" "disabled: disabled (CTest's DISABLED property), not run" \
  expect_no_skips "$planted/ctest-disabled.xml"
planted "every test enabled, in GoogleTest's report" "DISABLED_the_final_close_fails: disabled (its name begins DISABLED_)" \
  expect_no_skips "$planted/gtest-disabled.xml"

echo "== expect_setting"
# The setting lines that test programs print: a run as user 65534 without network; as root
# with network; a build's shell's line.
packager='test setting: user=65534(nobody) group=65534 umask=0022 tz=unset zone=UTC locale=unset/C.UTF-8 host=h folder=/b/tests folder_fs=ext4 tmp=/tmp tmp_fs=ext4 tmp_exec=yes proc=yes network=none processors=2 no_new_privs=1 cxx_library=libstdc++ address_sanitizer=no'
root_run=$(sed 's/user=65534(nobody)/user=0(root)/; s/network=none/network=lo,eth0/' <<<"$packager")
echo "$packager" >"$planted/packager.log"
printf '%s\n' "$packager" "$root_run" >"$planted/then-root.log"
printf '%s\n' "$root_run" "$packager" >"$planted/root-first.log"
printf '%s\n' '[ 50%] Building CXX object x.o' "${packager/test setting/build setting}" >"$planted/build.log"
printf '%s\n' "${root_run/test setting/build setting}" >"$planted/root-build.log"
expect_setting "a packager's run" "$planted/packager.log" 'user=65534(*)' network=none 'user=!0(*)' >/dev/null
expect_setting "a packager's build" "$planted/build.log" 'user=65534(*)' folder_fs=ext4 >/dev/null
expect_setting "a test in CTest's report" "$planted/ctest-skipped.xml" 'user=0(*)' network=lo >/dev/null
planted "every run as claimed (the second)" "a test ran with user=0(root), not 65534(*)" \
  expect_setting "one run as root" "$planted/then-root.log" 'user=65534(*)'
planted "every run as claimed (the first)" "a test ran with user=0(root), not 65534(*)" \
  expect_setting "one run as root" "$planted/root-first.log" 'user=65534(*)'
planted "every key as claimed (the second)" "a test ran with network=none, not lo" \
  expect_setting "a run without network" "$planted/packager.log" 'user=65534(*)' network=lo
planted "the key reported" "a test reported no shell" expect_setting "a key no run reports" "$planted/packager.log" shell=bash
planted "the key whole (fs is no folder_fs)" "a test reported no fs" \
  expect_setting "a key that ends another" "$planted/packager.log" fs=ext4
planted "the value whole (lo is not lo,eth0)" "a test ran with network=lo,eth0, not lo" \
  expect_setting "a value that begins another" "$planted/root-first.log" network=lo
planted "a value the ! pattern does not match" "a test ran with network=none, not !none" \
  expect_setting "a value excluded" "$planted/packager.log" 'network=!none'
planted "a value the ! pattern's glob does not match" "a test ran with user=65534(nobody), not !65534(*)" \
  expect_setting "a value excluded" "$planted/packager.log" 'user=!65534(*)'
planted "a build's setting as claimed" "a test ran with user=0(root), not 65534(*)" \
  expect_setting "a build as root" "$planted/root-build.log" 'user=65534(*)'
planted "every test in CTest's report as claimed" "a test ran with network=lo, not none" \
  expect_setting "a test in CTest's report" "$planted/ctest-skipped.xml" network=none
planted "a setting line in the log" "no test reported its setting" \
  expect_setting "no setting line" "$planted/second.log" network=none
planted "a setting line in the report" "no test reported its setting" \
  expect_setting "no setting line" "$planted/skipped.xml" network=none

echo "== expect_one_refusal"
# The refusal check that the packages' and the tarball's stages share, on a parallel build's log
# in which another job's line was written between the message and its line feed: it passes that
# log, and fails one that holds the message twice, one with another refusal beside it, one where
# CMake reported an error of its own, and one without the message.
refusal='/clone: 1 file differs from the commit (git status): commit the changes, or stash them'
printf '%s\n' '[ 12%] Building CXX object number_fields.cpp.o' "${refusal}[ 19%] Building CXX object list_line.cpp.o" \
  '' 'gmake: *** [Makefile:273: dist] Error 2' >"$planted/refusal.log"
expect_one_refusal "a parallel build" "$planted/refusal.log" "$refusal" 'differs? from the commit'
while IFS='|' read -r property message planted_line; do
  { cat "$planted/refusal.log" && echo "$planted_line"; } >"$planted/refusals.log"
  planted "$property" "$message" \
    expect_one_refusal "a log with $planted_line" "$planted/refusals.log" "$refusal" 'differs? from the commit'
done <<ROWS
the refusal once (twice)|holds the refusal 2 times, not once|$refusal
the refusal alone (another beside it)|holds 2 messages that "differs? from the commit" matches|/clone: 2 files differ from the commit
CMake without an error of its own|CMake reported an error of its own|CMake Error at check.cmake:3 (message):
ROWS
grep -v -F "$refusal" "$planted/refusal.log" >"$planted/refusals.log"
planted "the refusal" "holds the refusal 0 times" \
  expect_one_refusal "a log without it" "$planted/refusals.log" "$refusal" 'differs? from the commit'
