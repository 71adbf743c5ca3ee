# shellcheck shell=bash
# Sourced by the stages that check the programs of a Debian package with hardening-check:
# which of its lines count on which architecture, and a check with them.

# Reads hardening-check's report on programs from standard input and prints each line of a
# feature that the architecture $1 (dpkg's name) can have and that the report says is missing;
# fails if there is one, or if the report names no feature (hardening-check read no program).
# Not counted: control flow integrity, which no program linked on Debian 12 gets, as its C
# library's start files carry no IBT/SHSTK property (check_deb in .ci/lib.sh looks for the endbr64
# instructions of -fcf-protection instead); Branch Protection, ARM's BTI and PAC, which
# hardening-check reports from devscripts 2.25 on, but on arm64. "unknown" is no fault, as for
# hardening-check itself: a program may have nothing for the feature to protect.
hardening_faults() {
  awk -v arch="$1" '
    /^ [A-Z][A-Za-z ]*: / {
      features++
      feature = substr($0, 2, index($0, ": ") - 2)
      verdict = substr($0, index($0, ": ") + 2)
      if (feature == "Control flow integrity") next
      if (feature == "Branch Protection" && arch != "arm64") next
      if (verdict ~ /^no/) { print "   " feature ": " verdict; faults++ } }
    END {
      if (!features) print "   hardening-check reported no feature"
      exit !features || faults }'
}

# Fails, naming what is missing, unless hardening-check finds in the program $1 every hardening
# feature that the architecture $2 can have (hardening_faults). hardening-check's own status
# is not the verdict: it fails on features that the architecture cannot have.
expect_hardened() {
  local report faults
  report=$(hardening-check "$1" 2>&1) || true
  faults=$(hardening_faults "$2" <<<"$report") ||
    ci_fail "$1 lacks hardening features for $2:"$'\n'"$faults"
}

# hardening_faults given reports in the wording of devscripts 2.23 (Debian 12) and 2.25: each
# must judge as the architecture makes it, and fail where a feature is missing.
check_hardening_judgement() {
  local debian_12=' Position Independent Executable: yes
 Stack protected: yes
 Fortify Source functions: yes (some protected functions found)
 Read-only relocations: yes
 Immediate binding: yes
 Stack clash protection: unknown, no -fstack-clash-protection instructions found
 Control flow integrity: no, not found!'
  local debian_13="$debian_12"$'\n'' Branch Protection: no, not found!'
  hardening_faults amd64 <<<"$debian_12" >/dev/null || ci_fail "hardening_faults: Debian 12's report fails on amd64"
  hardening_faults amd64 <<<"$debian_13" >/dev/null ||
    ci_fail "hardening_faults: Debian 13's report fails on amd64 for Branch Protection"
  hardening_faults arm64 <<<"$debian_12" >/dev/null || ci_fail "hardening_faults: Debian 12's report fails on arm64"
  expect_check_to_fail hardening_faults arm64 <<<"$debian_13"
  expect_check_to_fail hardening_faults amd64 <<<"${debian_12/Stack protected: yes/Stack protected: no, not found!}"
  expect_check_to_fail hardening_faults amd64 <<<"${debian_13/Immediate binding: yes/Immediate binding: no, not found!}"
  expect_check_to_fail hardening_faults amd64 </dev/null
  echo "   hardening_faults judges Debian 12's and 13's reports by the architecture"
}
