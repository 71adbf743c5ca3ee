#!/usr/bin/env bash
# Every shell script of the project, as shellcheck reads it with the sourced files (-x, each found
# beside the script that sources it): clean, or the exception stated on its line. A script is
# a tracked file named *.sh or one whose first line runs sh or bash. First seen to fail on a
# planted script that reads and writes one file in one pipeline.
# Run alone from the clone's root (it installs what it needs): .ci/shellcheck.sh
source "$(dirname "$0")/lib.sh"

# git lists the scripts.
ci_install shellcheck git
# The tracked shell scripts, one a line.
shell_scripts() {
  git ls-files | while IFS= read -r file; do
    [[ -f $file ]] || continue
    case $file in
    *.sh) echo "$file" ;;
    *) head -n 1 "$file" | grep -q -E '^#!.*\b(ba)?sh\b' && echo "$file" ;;
    esac
  done
}
check_scripts() {
  shellcheck -x -P SCRIPTDIR "$@"
}

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
cat >"$planted/reads-its-own-output" <<'PLANTED'
#!/bin/sh
sed "s/a/b/" "$1" >>"$1"
PLANTED
expect_check_to_fail check_scripts "$planted/reads-its-own-output"
mapfile -t scripts < <(shell_scripts)
((${#scripts[@]} > 20)) || ci_fail "found only ${#scripts[@]} shell scripts: ${scripts[*]}"
check_scripts "${scripts[@]}"
echo "   shellcheck: nothing to say of the ${#scripts[@]} shell scripts"
