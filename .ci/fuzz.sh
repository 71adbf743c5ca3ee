#!/usr/bin/env bash
# The line-model reader's libFuzzer target, sanitized, for a fixed number of inputs from the
# seed corpus: a crash, a sanitizer's report, a leak or a slow input fails. Then the same run
# of a target that crashes on a planted input, which must fail and name that input.
# Run alone from the clone's root: .ci/fuzz.sh
source "$(dirname "$0")/lib.sh"

tools/fuzz/run build-fuzz

echo "== A fuzz target that crashes on a planted input: the run must fail and show that input"
planted=$(mktemp -d)
printf '#planted crash\n' >"$planted/planted.cmod"
rm -rf build-fuzz/tools/fuzz/findings
if ORBIGRID_FUZZ_TARGET=line_model_fuzz_planted tools/fuzz/run build-fuzz -runs=1000 "$planted" \
  >planted-fuzz.log 2>&1; then
  cat planted-fuzz.log
  ci_fail "tools/fuzz/run passed a target that crashes on a planted input"
fi
finding=$(sed -n 's/^== Finding: //p' planted-fuzz.log)
{ [[ -n $finding ]] && cmp "$finding" "$planted/planted.cmod"; } ||
  { cat planted-fuzz.log; ci_fail "tools/fuzz/run did not name the planted input as its finding"; }
echo "   failed, naming $finding"
rm -r "$planted" planted-fuzz.log
