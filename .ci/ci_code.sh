#!/usr/bin/env bash
# CI's own code, each part seen to fail on planted inputs first:
# - every shell script of the tree, tracked or not (a file named *.sh, or one whose first line
#   runs sh or bash, that git does not ignore), as shellcheck reads it with .shellcheckrc: clean,
#   or the exception stated on its line;
# - the stage table (.ci/stages) as the developer's guide gives it: each stage in its list of
#   stages, and no other, and its time table naming each stage once, in the table's order;
# - the guide's command that runs one stage runs the stages it needs first;
# - the stage wrapper .ci/stage, on stand-in stages in a scratch repository: one that fails, one
#   that leaves a file in the clone, one that changes a file that was changed before it ran, one
#   that configures a build without warnings as errors, and one that ends with status 75 naming
#   no fault of a Debian release each fail it; one that leaves alone what was changed before it
#   ran passes, and one that ends with 75 naming such a fault is a skip;
# - a Debian root made for the cache of roots (pristine_root) is kept only when it was made
#   whole: a maker that fails stops the stage that asked for it, through the command
#   substitution it ran in, and one that leaves a broken tarball is not kept either.
# Run alone from the clone's root (it installs what it needs): .ci/ci_code.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_roots.sh

install_missing shellcheck git
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT

echo "== shellcheck"
# The shell scripts below the current folder, tracked or not, one a line.
shell_scripts() {
  git ls-files --cached --others --exclude-standard | while IFS= read -r file; do
    [[ -f $file ]] || continue
    case $file in
    *.sh) echo "$file" ;;
    *) head -n 1 "$file" | grep -q -E '^#!.*\b(ba)?sh\b' && echo "$file" ;;
    esac
  done
}
# As a maintainer runs shellcheck: with the settings of the tree's .shellcheckrc.
check_scripts() {
  shellcheck "$@"
}
# check_the_scripts_of FOLDER: shellcheck finds nothing in FOLDER's scripts, found as above.
check_the_scripts_of() {
  local scripts
  mapfile -t scripts < <(cd "$1" && shell_scripts)
  ((${#scripts[@]})) || ci_fail "$1 holds no shell script"
  (cd "$1" && check_scripts "${scripts[@]}")
}
# A script that reads and writes one file in one pipeline, in a repository where git does not
# track it yet.
mkdir "$planted/untracked"
git -C "$planted/untracked" init -q
cat >"$planted/untracked/reads-its-own-output" <<'PLANTED'
#!/bin/sh
sed "s/a/b/" "$1" >>"$1"
PLANTED
planted "a script clean" "SC2094" check_scripts "$planted/untracked/reads-its-own-output"
planted "an untracked script checked" "SC2094" check_the_scripts_of "$planted/untracked"
mapfile -t scripts < <(shell_scripts)
((${#scripts[@]} > 20)) || ci_fail "found only ${#scripts[@]} shell scripts: ${scripts[*]}"
check_scripts "${scripts[@]}"
echo "   shellcheck: nothing to say of the ${#scripts[@]} shell scripts"

echo "== The stage table as the guide gives it"
# The stages' names of the table $1, in order, one a line.
stage_names() {
  awk '!/^#/ && NF { print $1 }' "$1"
}
# expect_guide_lists_stages GUIDE TABLE: the guide's list of stages names each stage of the table
# and no other (each item, which may go on over indented lines, begins with the stages it
# describes, in backquotes, before a colon),
# and its time table has one row for each, in the table's order, then the total.
expect_guide_lists_stages() {
  local guide=$1 table=$2 listed timed
  listed=$(awk '
    function names() { sub(/:.*/, "", item); n = split(item, words, "`"); for (i = 2; i <= n; i += 2) print words[i]; item = "" }
    /^### The stages$/ { inside = 1; next }
    inside && /^#/ { exit }
    inside && /^- / { names(); item = $0; next }
    inside && /^  / && item != "" { item = item " " $0; next }
    inside { names() }
    END { names() }' "$guide" | LC_ALL=C sort)
  expect_listing "$guide: the list of stages" "$listed" "$(stage_names "$table" | LC_ALL=C sort)"
  timed=$(awk -F' *[|] *' '/^### CI.s time$/ { inside = 1; next } inside && /^#/ { exit }
    inside && /^[|] [a-z0-9_]+ [|] *[0-9]+ [|]$/ { print $2 }' "$guide")
  expect_listing "$guide: the time table's stages" "$timed" "$(stage_names "$table"; echo total)"
}
expect_guide_lists_stages docs/DEVELOPMENT.md .ci/stages
{ cat .ci/stages; echo "clang_libstdcxx 30 - .ci/clang_libstdcxx.sh"; } >"$planted/stages"
planted "a stage in the guide's list" "the list of stages does not hold" \
  expect_guide_lists_stages docs/DEVELOPMENT.md "$planted/stages"
first=$(stage_names .ci/stages | head -n 1)
sed "/^### The stages$/,/^#/ s/^- \`$first\`/- \`$first\`, \`retired\`/" docs/DEVELOPMENT.md >"$planted/guide.md"
planted "only the table's stages in the guide's list" "the list of stages does not hold" \
  expect_guide_lists_stages "$planted/guide.md" .ci/stages
awk -v name="$first" '/^### CI.s time$/ { inside = 1 } inside && index($0, "| " name " |") == 1 { held = $0; next }
  inside && held != "" && /^[|] [a-z]/ { print; print held; held = ""; next } { print }' docs/DEVELOPMENT.md \
  >"$planted/guide.md"
planted "the time table in the table's order" "the time table's stages does not hold" \
  expect_guide_lists_stages "$planted/guide.md" .ci/stages
echo "   docs/DEVELOPMENT.md lists the $(stage_names .ci/stages | wc -l) stages of .ci/stages, and times them in order"

echo "== The guide's command for one stage: the stage after those it needs"
# The guide's command, with -N: CTest lists what it would run, in order. Its build folder is
# not the one of the run that runs this stage, whose CTest writes its log there.
ORBIGRID_CI_BUILD=$planted/build-ci run_doc_commands docs/DEVELOPMENT.md one-stage -N >"$planted/one-stage.log" ||
  { cat "$planted/one-stage.log"; ci_fail "docs/DEVELOPMENT.md: the command for one stage failed"; }
expect_listing "the guide's command for one stage, as CTest lists it" \
  "$(sed -n 's/^ *Test *#[0-9]*: //p' "$planted/one-stage.log")" $'readme_build\nreadme_tests\npackages'
echo "   bash .ci/run -R '^packages\$' runs readme_build, readme_tests, then packages"

echo "== The stage wrapper, .ci/stage, on stand-in stages"
# A scratch repository with the wrapper and what lib.sh reads facts from, committed, and one file
# changed before any stage runs, as a maintainer's edit.
scratch=$planted/scratch
mkdir -p "$scratch/.ci" "$scratch/tests" "$scratch/packaging" "$scratch/stand-ins"
cp .ci/stage .ci/lib.sh "$scratch/.ci/"
cp packaging/lib.sh "$scratch/packaging/"
cp CMakeLists.txt .gitignore "$scratch/"
cp tests/model_facts.cmake "$scratch/tests/"
echo "a maintainer's note" >"$scratch/notes.txt"
git -C "$scratch" init -q
git -C "$scratch" add .
git -C "$scratch" -c user.name=CI -c user.email=ci@localhost commit -q -m "the wrapper"
echo "the maintainer's edit, not yet committed" >>"$scratch/notes.txt"
printf '%s\n' 'exit 0' >"$scratch/stand-ins/passes"
printf '%s\n' 'exit 3' >"$scratch/stand-ins/fails"
printf '%s\n' 'echo leftover >stand-in.log' >"$scratch/stand-ins/leaves-a-file"
printf '%s\n' 'echo "the stage'"'"'s own line" >>notes.txt' >"$scratch/stand-ins/changes-a-changed-file"
printf '%s\n' 'mkdir -p build-lax && printf "%s\n" CMAKE_PROJECT_NAME:STATIC=orbigrid ORBIGRID_WERROR:BOOL=OFF >build-lax/CMakeCache.txt' \
  >"$scratch/stand-ins/builds-without-warnings-as-errors"
# shellcheck disable=SC2016 # the stand-in stage expands it
printf '%s\n' 'echo "unstable'"'"'s fault: wine64 (its libwine cannot be installed)" >"$CI_DISTRIBUTION_FAULT"; exit 75' \
  >"$scratch/stand-ins/finds-unstable-at-fault"
printf '%s\n' 'exit 75' >"$scratch/stand-ins/exits-75-naming-no-fault"
# stand_in NAME: the wrapper runs the stand-in stage NAME in the scratch repository; what the
# stage left is taken away again, so that each stand-in finds the repository as the first did.
stand_in() {
  local status=0
  (cd "$scratch" && bash .ci/stage "stand-ins/$1") || status=$?
  rm -rf "$scratch/stand-in.log" "$scratch/build-lax"
  git -C "$scratch" show HEAD:notes.txt >"$scratch/notes.txt"
  echo "the maintainer's edit, not yet committed" >>"$scratch/notes.txt"
  return "$status"
}
stand_in passes >/dev/null || ci_fail "the wrapper failed a stand-in stage that passes, in a clone changed before it"
planted "a stage's own status" "failed (status 3)" stand_in fails
planted "the clone as the stage found it" "left in the clone (git status):"$'\n'"?? stand-in.log" stand_in leaves-a-file
planted "a changed file as the stage found it" "left in the clone (git status):"$'\n'" M notes.txt" \
  stand_in changes-a-changed-file
planted "warnings as errors in every build" "builds without warnings as errors (ORBIGRID_WERROR=OFF): ./build-lax" \
  stand_in builds-without-warnings-as-errors
planted "a fault named with status 75" "named no fault of a Debian release" stand_in exits-75-naming-no-fault
status=0
output=$(stand_in finds-unstable-at-fault) || status=$?
[[ $status -eq 75 && $output == *"==== skipped: stand-ins/finds-unstable-at-fault: unstable's fault: wine64 (its libwine cannot be installed)"* ]] ||
  ci_fail "the wrapper gave status $status, not a skip (75), to a stage that named unstable's fault: $output"
echo "   a stand-in stage that names unstable's fault with status 75 is a skip, naming it"

echo "== A cached Debian root is kept only when made whole"
mkdir -p "$planted/fake-root/etc"
touch "$planted/fake-root/etc/passwd"
# Stand-ins for mmdebstrap's end, given the tarball it makes: one that writes what looks like a
# whole root and then fails with status 42, one that writes a tarball of nothing (a gzip of 20
# bytes or so, as a failed mmdebstrap left) and succeeds.
writes_a_root_then_fails() {
  tar -czf "$1" -C "$planted/fake-root" ./etc/passwd
  return 42
}
writes_a_broken_tarball() {
  tar -czf "$1" -T /dev/null
}
# pristine_root for Debian 12 into the cache of roots $planted/roots, with the stand-in $maker for
# mmdebstrap, in a command substitution as the stages call it; then it goes on.
maker=""
ask_for_a_root() {
  install_missing() { :; }
  mmdebstrap() { "$maker" "${*: -2:1}"; }
  local root
  root=$(ORBIGRID_ROOTS=$planted/roots pristine_root bookworm)
  echo "went on with $root"
}
# make_root_with MAKER: ask_for_a_root, as a job of its own (run_check); the cache must hold no
# root afterwards (what mmdebstrap was making may lie beside it, under another name, which the
# next maker clears), and the status with which the job stopped is said and returned.
make_root_with() {
  local status
  rm -rf "$planted/roots"
  maker=$1
  run_check "$planted/root.log" ask_for_a_root
  status=$check_status
  cat "$planted/root.log"
  [[ ! -e $planted/roots/bookworm-buildd.tar.gz ]] ||
    ci_fail "the cache of roots kept what a maker that $1 left as bookworm-buildd.tar.gz"
  echo "stopped with status $status"
  return "$status"
}
planted "a stage stopped by a command that fails in a command substitution" "stopped with status 42" \
  make_root_with writes_a_root_then_fails
planted "a whole root in the cache" "not a whole Debian root" make_root_with writes_a_broken_tarball
echo "   the cache of roots keeps neither"
