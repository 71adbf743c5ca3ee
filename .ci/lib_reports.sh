# shellcheck shell=bash disable=SC2154 # jobs, version and the other facts: lib.sh sets them first
# Sourced, after lib.sh, by the stages that run tests: the tests' reports, as CTest
# (--output-junit) and GoogleTest (--gtest_output=xml) write them, read by .ci/test_report.py:
# how many tests ran, which skipped and why, the setting lines the tests print.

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
