#!/usr/bin/env bash
# The comparisons that CI's stages share, each given a planted difference: each must fail, or
# it would pass whatever it compared. The model digest on a model one byte off, the check of
# the texts' figures of the model on a README that states one byte more and a manual page whose
# digest has one digit changed, an archive's listing with one entry too many, the skip checks on
# GoogleTest's and CTest's reports of runs that skipped one test more (or at all) than expected,
# or without a reason, the count of tests run on a report of fewer, one with a failure and none,
# the check of the setting that the tests report on runs one of which differs, the check of a
# refusal on logs with the message twice, beside another or a CMake error, and without it;
# first, the runner of these checks itself, on a check whose failing step stops it only through
# errexit, in the middle of a function and of a pipeline.
# (The packages' byte comparison and the fuzz run are seen to fail in their own stages.)
# Takes a second. Run alone after the README's build: .ci/planted_differences.sh
source "$(dirname "$0")/lib.sh"

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT

stops_midway() { echo "a step failed"; false; echo "went on"; }
stops_in_a_pipeline() { echo "a step failed"; true | false; echo "went on"; }
for check in stops_midway stops_in_a_pipeline; do
  planted "a step that fails" "a step failed" "$check"
  expect_check_to_fail "$check"
done

./build/orbigrid >/dev/null
mv orbigrid.cmod "$planted/orbigrid.cmod"
expect_model "the model as the README's build writes it" <"$planted/orbigrid.cmod"
cp "$planted/orbigrid.cmod" "$planted/built.cmod"
# One byte changed: the 2 of "25.2000008" in the spokes' first outer vertex.
size=$(wc -c <"$planted/orbigrid.cmod")
sed -i '0,/25\.2000008/s//25.3000008/' "$planted/orbigrid.cmod"
[[ $(wc -c <"$planted/orbigrid.cmod") -eq $size ]] || ci_fail "the planted model is not the model's size"
expect_check_to_fail expect_model "a model one byte off" <"$planted/orbigrid.cmod"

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

listing=$'orbigrid/\norbigrid/models/\norbigrid/models/orbigrid.cmod\norbigrid/orbigrid.ssc'
expect_listing "a listing" "$listing" "$listing"
expect_check_to_fail expect_listing "a listing with one entry more" \
  "$listing"$'\norbigrid/extra.txt' "$listing"

# A GoogleTest report in which one test skipped, with its reason, and one passed.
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
expect_skips "Rows/FailureCase.the_final_close_fails: needs Linux 5.5 or later" "$planted/skipped.xml"
expect_check_to_fail expect_no_skips "$planted/skipped.xml"
expect_check_to_fail expect_skips "" "$planted/skipped.xml"
expect_check_to_fail expect_skips $'Rows/FailureCase.the_final_close_fails: needs Linux 5.5 or later\nRows/FailureCase.a_directory_named_orbigrid_cmod: *' \
  "$planted/skipped.xml"
# The same skip with no reason given.
sed 's/needs Linux 5.5 or later//' "$planted/skipped.xml" >"$planted/unexplained.xml"
expect_check_to_fail expect_skips "Rows/FailureCase.the_final_close_fails: *" "$planted/unexplained.xml"
# The count of tests run: two, not three; a report that is not there is no run at all.
expect_tests_ran "the planted report" 2 "$planted/skipped.xml" >/dev/null
expect_check_to_fail expect_tests_ran "a run of fewer tests than there are" 3 "$planted/skipped.xml"
expect_check_to_fail expect_tests_ran "a run that wrote no report" 2 "$planted/no-such-report.xml"

# The setting lines that test programs print: a run as user 65534 without network, and one more
# run, as root with network, where a stage claims every run was as the first.
packager='test setting: user=65534(nobody) group=65534 umask=0022 tz=unset zone=UTC locale=unset/C.UTF-8 host=h folder=/b/tests folder_fs=ext4 tmp=/tmp tmp_fs=ext4 tmp_exec=yes proc=yes network=none processors=2 no_new_privs=1 cxx_library=libstdc++ address_sanitizer=no'
echo "$packager" >"$planted/setting.log"
expect_setting "a packager's run" "$planted/setting.log" 'user=65534(*)' network=none
# The second run's line made from the first into a variable, then added: sed reading the file
# that it appends to would read its own output.
root_run=$(sed 's/user=65534(nobody)/user=0(root)/; s/network=none/network=lo,eth0/' "$planted/setting.log")
echo "$root_run" >>"$planted/setting.log"
expect_check_to_fail expect_setting "one run as root" "$planted/setting.log" 'user=65534(*)'
expect_check_to_fail expect_setting "one run with network" "$planted/setting.log" network=none
expect_check_to_fail expect_setting "a key no run reports" "$planted/setting.log" shell=bash
expect_check_to_fail expect_setting "a value excluded" "$planted/setting.log" 'network=!none'
expect_check_to_fail expect_setting "no setting line" "$planted/skipped.xml" network=none

# CTest's report in which a CMake script test skipped, saying why, through its skip expression,
# and a GoogleTest test that CTest ran failed.
cat >"$planted/ctest-skipped.xml" <<'REPORT'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="2" failures="1" disabled="0" skipped="1" hostname="" time="0">
	<testcase name="dist_refuses_a_clone_that_differs_from_its_commit" classname="dist_refuses_a_clone_that_differs_from_its_commit" time="0.01" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>skipped: the check of a clone's changes needs git
</system-out>
	</testcase>
	<testcase name="ListLine.PlainLineAddsOnlyTheLineFeed" classname="ListLine.PlainLineAddsOnlyTheLineFeed" time="0.01" status="fail">
		<failure message="Failed"/>
		<system-out>test setting: user=0(root) network=lo
</system-out>
	</testcase>
</testsuite>
REPORT
expect_skips "dist_refuses_a_clone_that_differs_from_its_commit: the check of a clone's changes needs git" \
  "$planted/ctest-skipped.xml"
expect_check_to_fail expect_no_skips "$planted/ctest-skipped.xml"
expect_check_to_fail expect_tests_ran "a run in which a test failed" 2 "$planted/ctest-skipped.xml"
expect_setting "a test in CTest's report" "$planted/ctest-skipped.xml" 'user=0(*)' >/dev/null
expect_check_to_fail expect_setting "a test in CTest's report" "$planted/ctest-skipped.xml" network=none

# The refusal check that the packages' and the tarball's stages share, on a parallel build's log
# in which another job's line was written between the message and its line feed: it passes that
# log, and fails one that holds the message twice, one with another refusal beside it, one where
# CMake reported an error of its own, and one without the message.
refusal='/clone: 1 file differs from the commit (git status): commit the changes, or stash them'
printf '%s\n' '[ 12%] Building CXX object number_fields.cpp.o' "${refusal}[ 19%] Building CXX object list_line.cpp.o" \
  '' 'gmake: *** [Makefile:273: dist] Error 2' >"$planted/refusal.log"
expect_one_refusal "a parallel build" "$planted/refusal.log" "$refusal" 'differs? from the commit'
for planted_line in "$refusal" '/clone: 2 files differ from the commit' 'CMake Error at check.cmake:3 (message):'; do
  { cat "$planted/refusal.log" && echo "$planted_line"; } >"$planted/refusals.log"
  expect_check_to_fail expect_one_refusal "a log with $planted_line" "$planted/refusals.log" "$refusal" \
    'differs? from the commit'
done
grep -v -F "$refusal" "$planted/refusal.log" >"$planted/refusals.log"
expect_check_to_fail expect_one_refusal "a log without it" "$planted/refusals.log" "$refusal" 'differs? from the commit'
