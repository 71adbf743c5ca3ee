#!/usr/bin/env bash
# The manual pages as two formatters read them: neither mandoc's lint (with its style messages)
# nor groff's warnings (all of them) have anything to say about the two pages the README's
# build made from man/ (with the version and the release notes' date). Then the same check on
# planted pages, one row for each thing it claims: a page that only groff warns about, one
# that only mandoc warns about, one that only mandoc's style messages name, a fault in the
# second page alone, and a folder of one page or three.
# Run alone after the README's build: .ci/manual_pages.sh
source "$(dirname "$0")/lib.sh"

install_missing mandoc groff-base

# expect_clean_pages FOLDER: the folder holds the two pages, and neither formatter reports
# anything in either.
expect_clean_pages() {
  local pages=("$1"/*.1) report
  [[ -e ${pages[0]} ]] || ci_fail "no manual pages in $1/"
  ((${#pages[@]} == 2)) || ci_fail "$1/ holds ${#pages[@]} manual pages, not the two: ${pages[*]##*/}"
  report=$({ mandoc -T lint -W style "${pages[@]}"; groff -man -ww -z -Tutf8 "${pages[@]}"; } 2>&1) || true
  [[ -z $report ]] || ci_fail "the formatters report on the pages in $1/:"$'\n'"$report"
  echo "   mandoc and groff find nothing in the ${#pages[@]} pages of $1/"
}

expect_clean_pages build/man

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
# plant NAME PAGE LINE: a copy of build/man in $planted/NAME whose page PAGE ends with LINE
# (none: the page is left out; "twice": a third page, a copy of it).
plant() {
  mkdir "$planted/$1"
  cp build/man/*.1 "$planted/$1/"
  case $3 in
  none) rm "$planted/$1/$2" ;;
  twice) cp "$planted/$1/$2" "$planted/$1/copy-$2" ;;
  *) printf '%s\n' "$3" >>"$planted/$1/$2" ;;
  esac
  echo "$planted/$1"
}
[[ -e build/man/orbigrid.1 && -e build/man/orbigrid-preview.1 ]] ||
  ci_fail "the README's build made no orbigrid.1 and orbigrid-preview.1 in build/man/"
# orbigrid-preview.1 sorts first: a fault in orbigrid.1 is one in the second page.
planted "silence from groff's warnings (-ww), where mandoc says nothing" "unknown hyphenation flags" \
  expect_clean_pages "$(plant groff orbigrid-preview.1 '.hy 99')"
planted "silence from mandoc's lint, where groff says nothing" "unknown font" \
  expect_clean_pages "$(plant mandoc orbigrid-preview.1 '.ft ZZ')"
planted "silence from mandoc's style messages (-W style)" "whitespace at end of input line" \
  expect_clean_pages "$(plant style orbigrid-preview.1 'Text. ')"
planted "silence from mandoc in the second page" "unknown font" \
  expect_clean_pages "$(plant mandoc-second orbigrid.1 '.ft ZZ')"
planted "silence from groff in the second page" "unknown hyphenation flags" \
  expect_clean_pages "$(plant groff-second orbigrid.1 '.hy 99')"
planted "both pages (one of two)" "holds 1 manual pages" expect_clean_pages "$(plant one orbigrid.1 none)"
planted "only the two pages (one more)" "holds 3 manual pages" expect_clean_pages "$(plant three orbigrid.1 twice)"
planted "a page at all" "no manual pages in" expect_clean_pages "$planted/none"
