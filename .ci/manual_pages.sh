#!/usr/bin/env bash
# The manual pages as two formatters read them: mandoc's lint and groff's warnings find
# nothing to report in the pages the README's build made from man/ (with the version and the
# release notes' date). Run alone after the README's build: .ci/manual_pages.sh
source "$(dirname "$0")/lib.sh"

install_missing mandoc groff-base
pages=(build/man/*.1)
[[ ${#pages[@]} -eq 2 && -e ${pages[0]} ]] || ci_fail "the README's build made no manual pages in build/man/"
man_report=$( { mandoc -T lint -W style "${pages[@]}"; groff -man -ww -z -Tutf8 "${pages[@]}"; } 2>&1) || true
[[ -z $man_report ]] || ci_fail "$man_report"
