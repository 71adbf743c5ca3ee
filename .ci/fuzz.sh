#!/usr/bin/env bash
# The line-model reader's libFuzzer target, sanitized, for a fixed number of inputs from the
# seed corpus: a finding fails the run (tools/fuzz/run). Then a table of planted cases, one row
# for each kind of finding the guide names: the same run of a target with faults put in, on a
# planted input of each kind (a crash, a sanitizer's report from ASan and from UBSan, a leak,
# an input over the time limit or the memory limit, an exception that escapes, an error naming
# a line outside the text), must fail saying so and keep that input, alone, as its finding.
# Run alone from the clone's root: .ci/fuzz.sh
source "$(dirname "$0")/lib.sh"

tools/fuzz/run build-fuzz

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
findings="build-fuzz/tools/fuzz/findings"
# fuzz_planted KIND: the run of the planted target, with the one planted input "#planted KIND"
# beside the seeds, and on the seeds alone (-runs=0): libFuzzer reads the planted target's
# comparisons, and its mutations would soon find the other planted faults too.
fuzz_planted() {
  rm -rf "$findings" "${planted:?}/input"
  mkdir "$planted/input"
  printf '#planted %s\n' "$1" >"$planted/input/planted.cmod"
  ORBIGRID_FUZZ_TARGET=line_model_fuzz_planted tools/fuzz/run build-fuzz -runs=0 "$planted/input"
}
# expect_planted_finding: the run kept the planted input as its one finding.
expect_planted_finding() {
  local kept=("$findings"/*)
  { ((${#kept[@]} == 1)) && cmp -s "${kept[0]}" "$planted/input/planted.cmod"; } ||
    ci_fail "the fuzz run kept ${kept[*]}, not the planted input alone"
}
echo "== The fuzz target with faults put in: each run must fail, saying what it found"
while IFS='|' read -r kind property message; do
  planted "$property" "$message" fuzz_planted "$kind"
  expect_planted_finding
done <<'ROWS'
crash|a run without a crash|libFuzzer: deadly signal
overflow|a run without AddressSanitizer's report|SUMMARY: AddressSanitizer: heap-buffer-overflow
undefined|a run without UndefinedBehaviorSanitizer's report|runtime error: signed integer overflow
leak|a run without a leak|ERROR: LeakSanitizer: detected memory leaks
hang|inputs within the time limit (10 s)|and the timeout value is 10 (
memory|inputs within the memory limit (2 GB)|libFuzzer: out-of-memory (malloc(3221225472))
exception|no exception but the reader's own errors|terminate called after throwing
line zero|errors naming a line of the text (not line 0)|error at line 0 of a text of 1 lines
line past|errors naming a line of the text (not one past the last)|error at line 2 of a text of 1 lines
ROWS
planted "a run whose finding is named" "== Finding: $PWD/$findings/crash-" fuzz_planted crash
expect_planted_finding
rm -rf "$findings"
