# shellcheck shell=bash
# Sourced by the stages that build as a distribution builds, with its own flags, after lib.sh.

# expect_flags_once LOG GIVEN: the verbose build log LOG compiles src/main.cpp, and each compile
# line of a C++ source in it carries every flag of GIVEN (the packager's CXXFLAGS and the
# like), names no flag twice and _FORTIFY_SOURCE exactly once, and has no optimisation level
# but the packager's, where GIVEN has one.
expect_flags_once() {
  local log=$1 given=$2 lines line problems
  grep -q -E -- ' -c [^ ]*/src/main[.]cpp$' "$log" || ci_fail "$log holds no compile line of src/main.cpp"
  lines=$(grep -E -- ' -c [^ ]*[.](cpp|cc)$' "$log")
  while read -r line; do
    problems=$(tr -s ' ' '\n' <<<"$line" | awk -v given="$given" '
      /^-/ { seen[$0]++ }
      /_FORTIFY_SOURCE/ { fortify++ }
      /^-O/ { levels = levels " " $0 }
      END {
        for (flag in seen) if (seen[flag] > 1) print "  " flag " comes " seen[flag] " times"
        n = split(given, flags, " "); for (i = 1; i <= n; i++) if (!(flags[i] in seen)) print "  " flags[i] " is missing"
        if (fortify != 1) print "  _FORTIFY_SOURCE comes " fortify + 0 " times, not once"
        if (given ~ /(^| )-O/ && levels ~ /-O.* -O/) print "  optimisation levels" levels ", not the packager'"'"'s alone"
      }')
    [[ -z $problems ]] || ci_fail "$log: the compile line of ${line##* }"$'\n'"  $line"$'\n'"$problems"
  done <<<"$lines"
  echo "   each flag once on all $(wc -l <<<"$lines") compile lines, for example: ${lines%%$'\n'*}"
}
