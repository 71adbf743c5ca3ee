#!/usr/bin/env bash
# The commands that make the packages, as the developer's guide gives them, run as a person
# runs them: in order, in one shell, which they must leave as they found it; then the packages
# taken as users take them (.ci/check_packages.sh). First the one-shell run is seen to fail on
# planted commands: one that exports a variable, and one that fails before another.
# Run alone, as root on a machine that may be thrown away, from the clone's root, after the
# README's build: .ci/packages.sh
source "$(dirname "$0")/lib.sh"

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
printf '## Planted\n\n```sh\nexport ORBIGRID_PLANTED=1\n```\n' >"$planted/exports.md"
expect_check_to_fail run_doc_commands "$planted/exports.md" Planted
printf '## Planted\n\n```sh\nfalse\n```\n\n```sh\ntouch %q\n```\n' "$planted/ran" >"$planted/fails.md"
expect_check_to_fail run_doc_commands "$planted/fails.md" Planted
[[ ! -e $planted/ran ]] || ci_fail "run_doc_commands ran a command after one that failed"

count=$(doc_commands docs/DEVELOPMENT.md "Making the packages" | wc -l)
((count == 2)) || ci_fail "docs/DEVELOPMENT.md: $count commands to make the packages, expected 2"
run_doc_commands docs/DEVELOPMENT.md "Making the packages" ||
  ci_fail "docs/DEVELOPMENT.md: the commands to make the packages failed in one shell"
bash .ci/check_packages.sh
