#!/usr/bin/env bash
# The packages as the developer's guide makes them and as users take them: the one build of the
# release's packages on this machine, which .ci/reprotest.sh then builds again otherwise. The
# guide's commands run as a person runs them: in order, in one shell, which they must leave as
# they found it (first seen to fail on planted commands: one that exports a variable, one that
# fails before another). Then dist/ holds the five packages and a SHA256SUMS that holds; the
# archives hold exactly their files, the exact model and the add-on's files as the source has
# them, one time and the rights 755/644; the Windows programs load only Windows' own DLLs, hold
# the time of the newest NEWS.md entry and run under Wine. The Debian package: its build ran all
# the tests (CTest's report, as many as the README's build has), none skipped; it holds exactly
# its files; its build log has every hardening flag on every line (blhc) and each flag once;
# lintian, run by the guide's command, has nothing to say of it, of any kind of tag; autopkgtest
# tests it installed in a pristine Debian 12 root (debian/tests), and piuparts sees it install,
# purge and leave nothing in another. Each check first fails on a table of planted inputs, one
# per property it states, each made from the real artefact with one thing changed, saying what
# that input lacks (the guide's "What CI proves of them" lists them). Last, every documented
# command that makes the source tarball refuses a clone whose tracked files differ from its
# commit, in one message, and makes no tarball. The submission to Celestia's add-on repository,
# made with CI's stand-in for the add-on's ID (lib.sh), passes the check that reads it as the
# repository does; without an ID or a category dist makes the others and says so, and it
# refuses, in one line, one not of the repository's form.
# Run alone, as root, from the clone's root, after the README's test command: .ci/packages.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_roots.sh
source .ci/lib_reports.sh
source .ci/lib_packages.sh

planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
# shellcheck disable=SC2016 # a Markdown fence, not a command substitution
printf '<!-- commands: planted -->\n```sh\nexport ORBIGRID_PLANTED=1\n```\n' >"$planted/exports.md"
expect_check_to_fail run_doc_commands "$planted/exports.md" planted
# shellcheck disable=SC2016 # a Markdown fence, not a command substitution
printf '<!-- commands: planted -->\n```sh\nfalse\ntouch %q\n```\n' "$planted/ran" >"$planted/fails.md"
expect_check_to_fail run_doc_commands "$planted/fails.md" planted
[[ ! -e $planted/ran ]] || ci_fail "run_doc_commands ran a command after one that failed"
[[ -x build/tests/orbigrid_program_tests ]] || ci_fail "no test build in build/: run the README's test command first"
packages_log=$planted/packages.log
mkdir -p build-deb
bash -c "$build_setting" | tee build-deb/ci-build-setting.txt
echo "== The guide's commands that make the packages (their output: $packages_log)"
run_doc_commands docs/DEVELOPMENT.md packages >"$packages_log" 2>&1 ||
  { tail -n 80 "$packages_log"; ci_fail "docs/DEVELOPMENT.md: the commands that make the packages failed in one shell"; }

arch=$(dpkg --print-architecture)
debian_version=$(dpkg-parsechangelog -l packaging/debian/changelog -S Version)
addon_zip=orbigrid-addon-$version.zip
deb=orbigrid_${debian_version}_$arch.deb
windows_zip=orbigrid-$version-win64.zip
tarball=orbigrid-$version.tar.gz
debian_build="build-deb/debian-package"
install_missing unzip file binutils devscripts lintian blhc gcc autopkgtest piuparts mmdebstrap uidmap

# expect_lintian_hardening_tags FOLDER: lintian, given a package (made in FOLDER) whose program
# is linked without RELRO and not as a position-independent executable, names both faults.
expect_lintian_hardening_tags() {
  local folder=$1 tags tag
  mkdir -p "$folder/root/DEBIAN" "$folder/root/usr/bin"
  printf 'int main(void) { return 0; }\n' >"$folder/planted.c"
  gcc -O2 -fno-PIE -no-pie -Wl,-z,norelro -o "$folder/root/usr/bin/orbigrid-planted" "$folder/planted.c"
  printf '%s\n' "Package: orbigrid-planted" "Version: 1.0-1" "Architecture: $arch" \
    "Maintainer: The orbigrid authors <orbigrid@example.org>" "Description: planted" " planted" \
    >"$folder/root/DEBIAN/control"
  dpkg-deb --root-owner-group --build "$folder/root" "$folder/planted.deb" >/dev/null
  tags=$(lintian --pedantic --display-info "$folder/planted.deb" 2>/dev/null || true)
  for tag in hardening-no-relro hardening-no-pie; do
    grep -q ": $tag " <<<"$tags" || ci_fail "lintian did not find $tag in a planted package: $tags"
  done
  echo "   lintian names hardening-no-relro and hardening-no-pie in a planted package, as it must"
}

echo "== dist/: the five packages and SHA256SUMS, which holds"
packages=$(release_packages)
# The folder $1 holds this version's five packages and SHA256SUMS, no other file; SHA256SUMS
# names each package, and each of its sums holds.
check_dist() {
  expect_listing "$1/" "$(find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)" \
    "$(printf '%s\n' SHA256SUMS "$packages" | LC_ALL=C sort)"
  expect_listing "$1/SHA256SUMS" "$(cut -d' ' -f3 "$1/SHA256SUMS")" "$packages"
  (cd "$1" && sha256sum --check --strict --quiet SHA256SUMS) || ci_fail "$1/SHA256SUMS: a sum does not hold"
}
# planted_dist_row PROPERTY MESSAGE COMMANDS: one planted row of check_dist, given a copy of
# dist/ that the shell commands COMMANDS change.
planted_dist_row() {
  local folder
  folder=$(mktemp -d "$planted/dist.XXXXXX")
  cp -R dist/. "$folder"
  (cd "$folder" && eval "$3")
  planted "$1" "$2" check_dist "$folder"
  rm -r "$folder"
}
planted_dist_row "the packages alone" "/ does not hold what it should" 'echo earlier >orbigrid-0.9.tar.gz'
# A SHA256SUMS that leaves a package out still checks: the listing is what finds it short.
planted_dist_row "each package named in SHA256SUMS" "/SHA256SUMS does not hold what it should" \
  "sed -i '/_${arch}[.]deb\$/d' SHA256SUMS"
planted_dist_row "sums that hold" "a sum does not hold" "echo >>$addon_zip"
check_dist dist
# The Debian build and the Windows build each made the tarball and the add-on archive.
for made in "$tarball" "packages/$addon_zip"; do
  cmp "build-deb/$made" "build-win64/$made" || ci_fail "the two builds' ${made##*/} differ"
done

# The time of the newest entry of NEWS.md, which every entry of the archives stores; a zip
# stores even seconds (Info-ZIP rounds an odd one up).
epoch_file=$(mktemp)
cmake -DNEWS=NEWS.md "-DOUT=$epoch_file" -P cmake/source_date_epoch.cmake
epoch=$(cat "$epoch_file")
rm "$epoch_file"
zip_time=$(TZ=UTC0 date -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
# Every entry of the zip archive $1 with that time, each folder and program 755, each other file 644.
expect_zip_entries_settled() {
  local unsettled
  unsettled=$(unzip -Z -T "$1" | awk -v time="$zip_time" '/^[-d]/ {
    wanted = "-rw-r--r--"
    if ($NF ~ /\/$/) wanted = "drwxr-xr-x"; else if ($NF ~ /[.]exe$/) wanted = "-rwxr-xr-x"
    if ($7 != time) print "  " $NF ": the time " $7 ", not " time
    if ($1 != wanted) print "  " $NF ": the rights " $1 ", not " wanted }')
  [[ -z $unsettled ]] || ci_fail "$1: entries with another time or other rights:"$'\n'"$unsettled"
}
# planted_zip_row PROPERTY MESSAGE CHECK ZIP HOW ENTRY [MODE]: one planted row of the check
# CHECK of zip archives, given ZIP as .ci/plant.py changes it (HOW ENTRY [MODE]), under its
# own name in a folder of its own.
planted_zip_row() {
  local property=$1 message=$2 check=$3 zip=$4 folder
  shift 4
  folder=$(mktemp -d "$planted/zip.XXXXXX")
  python3 .ci/plant.py zip "$zip" "$folder/${zip##*/}" "$@"
  planted "$property" "$message" "$check" "$folder/${zip##*/}"
  rm -r "$folder"
}
# The zip archive $1 holds below $2 the add-on's files as addon/ has them, with the exact model,
# and the licence.
expect_addon_copies() {
  local zip=$1 below=$2 file
  unzip -p "$zip" "${below}orbigrid/models/orbigrid.cmod" | expect_model "${zip##*/}"
  for file in addon/orbigrid.ssc addon/README.txt LICENSE; do
    unzip -p "$zip" "${below}orbigrid/${file##*/}" | cmp -s - "$file" ||
      ci_fail "${zip##*/}: ${below}orbigrid/${file##*/} is not $file"
  done
}

echo "== $addon_zip"
# The add-on archive $1: exactly its files, the add-on's as addon/ has them, each settled.
check_addon_zip() {
  expect_listing "${1##*/}" "$(unzip -Z1 "$1" | LC_ALL=C sort)" "$(addon_archive_files | with_folders "")"
  expect_addon_copies "$1" ""
  expect_zip_entries_settled "$1"
}
planted_zip_row "exactly its entries" "does not hold what it should" \
  check_addon_zip "dist/$addon_zip" add orbigrid/planted.txt
planted_zip_row "the exact model" "the model has SHA-256" \
  check_addon_zip "dist/$addon_zip" content orbigrid/models/orbigrid.cmod
for file in orbigrid.ssc README.txt LICENSE; do
  planted_zip_row "orbigrid/$file as the source has it" "orbigrid/$file is not" \
    check_addon_zip "dist/$addon_zip" content "orbigrid/$file"
done
planted_zip_row "one time" "orbigrid/README.txt: the time" check_addon_zip "dist/$addon_zip" time orbigrid/README.txt
planted_zip_row "files 644" "orbigrid/orbigrid.ssc: the rights" \
  check_addon_zip "dist/$addon_zip" mode orbigrid/orbigrid.ssc 755
planted_zip_row "folders 755" "orbigrid/models/: the rights" \
  check_addon_zip "dist/$addon_zip" mode orbigrid/models/ 700
check_addon_zip "dist/$addon_zip"

echo "== $windows_zip: files, DLLs, time, orbigrid.exe and orbigrid-preview.exe under Wine"
top=orbigrid-$version-win64
# The Windows programs of the folder $1, statically linked: each loads nothing but DLLs that
# every Windows has and holds the time of the newest entry of NEWS.md; under Wine, orbigrid.exe
# writes the exact model and orbigrid-preview.exe draws it as docs/orbigrid.svg shows it.
check_windows_programs() {
  local folder=$1 program dlls stamp run
  for program in orbigrid orbigrid-preview; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$folder/$program.exe" | sed -n 's/^\tDLL Name: //p' |
      LC_ALL=C sort | tr '\n' ' ')
    [[ $dlls == "KERNEL32.dll msvcrt.dll " ]] || ci_fail "$program.exe loads $dlls"
    stamp=$(TZ=UTC0 x86_64-w64-mingw32-objdump -p "$folder/$program.exe" | sed -n 's/^Time\/Date\t*//p')
    [[ $stamp == "$(TZ=UTC0 date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" ]] ||
      ci_fail "$program.exe holds the time $stamp"
  done
  run=$(mktemp -d)
  (cd "$run" && wine "$folder/orbigrid.exe") || ci_fail "orbigrid.exe failed under Wine"
  expect_model "orbigrid.exe under Wine" <"$run/orbigrid.cmod"
  (cd "$run" && wine "$folder/orbigrid-preview.exe" orbigrid.cmod orbigrid.svg) ||
    ci_fail "orbigrid-preview.exe failed under Wine"
  cmp -s "$run/orbigrid.svg" docs/orbigrid.svg ||
    ci_fail "orbigrid-preview.exe under Wine did not draw docs/orbigrid.svg"
  rm -r "$run"
}
# The Windows archive $1: exactly its files below its top folder, each settled, its README the
# Windows one, the licence and the add-on as addon/ has them, and its programs as above.
check_windows_zip() {
  local zip=$1 unpacked
  expect_listing "${zip##*/}" "$(unzip -Z1 "$zip" | LC_ALL=C sort)" \
    "$(windows_archive_files "$top" | with_folders "" "$top/")"
  expect_zip_entries_settled "$zip"
  expect_addon_copies "$zip" "$top/"
  unzip -p "$zip" "$top/LICENSE" | cmp -s - LICENSE || ci_fail "${zip##*/}: $top/LICENSE is not LICENSE"
  unzip -p "$zip" "$top/README.txt" | cmp -s - packaging/README-windows.txt ||
    ci_fail "${zip##*/}: $top/README.txt is not packaging/README-windows.txt"
  unpacked=$(mktemp -d)
  unzip -q "$zip" -d "$unpacked"
  check_windows_programs "$unpacked/$top"
  rm -r "$unpacked"
}
planted_zip_row "exactly its entries" "does not hold what it should" \
  check_windows_zip "dist/$windows_zip" drop "$top/orbigrid-preview.exe"
planted_zip_row "programs 755" "$top/orbigrid.exe: the rights" check_windows_zip "dist/$windows_zip" mode "$top/orbigrid.exe" 644
planted_zip_row "one time" "$top/orbigrid.exe: the time" check_windows_zip "dist/$windows_zip" time "$top/orbigrid.exe"
planted_zip_row "the add-on's exact model" "the model has SHA-256" \
  check_windows_zip "dist/$windows_zip" content "$top/orbigrid/models/orbigrid.cmod"
for file in LICENSE README.txt orbigrid/README.txt; do
  planted_zip_row "$top/$file as the source has it" "$top/$file is not" \
    check_windows_zip "dist/$windows_zip" content "$top/$file"
done
# The programs' rows: a copy of the unpacked programs, one changed.
unpacked=$planted/windows
unzip -q "dist/$windows_zip" -d "$unpacked"
# planted_programs_row PROPERTY MESSAGE COMMANDS: check_windows_programs given a copy of the
# programs that the shell commands COMMANDS change.
planted_programs_row() {
  local folder
  folder=$(mktemp -d "$planted/programs.XXXXXX")
  cp "$unpacked/$top/"*.exe "$folder"
  (cd "$folder" && eval "$3")
  planted "$1" "$2" check_windows_programs "$folder"
  rm -r "$folder"
}
planted_programs_row "Windows' own DLLs alone" "orbigrid.exe loads" \
  "python3 $PWD/.ci/plant.py pe-dll orbigrid.exe msvcrt.dll libgcc.dll"
planted_programs_row "the newest entry's time" "orbigrid-preview.exe holds the time" \
  "python3 $PWD/.ci/plant.py pe-time orbigrid-preview.exe"
planted_programs_row "orbigrid.exe writing the model" "orbigrid.exe failed under Wine" \
  "cp orbigrid-preview.exe orbigrid.exe"
planted_programs_row "orbigrid-preview.exe drawing it" "orbigrid-preview.exe under Wine did not draw docs/orbigrid.svg" \
  "cp orbigrid.exe orbigrid-preview.exe"
check_windows_zip "dist/$windows_zip"

echo "== $deb: its build's tests, files, model, hardening, lintian"
# The tests of dh's build, as its test target reported them: as many as the README's build has.
deb_report=$(ctest_report "$(echo "$debian_build/orbigrid-$version"/obj-*)")
tests=$(defined_tests build)
# Planted: the report with its first test left out, failed, skipped.
for how in drop fail skip; do
  plant_report "$deb_report" "$how" >"$planted/$how.xml"
done
planted "all the tests run" "$((tests - 1)) tests ran, expected $tests" \
  expect_tests_ran "dh's build of $deb" "$tests" "$planted/drop.xml"
planted "none failed" "failed=1" expect_tests_ran "dh's build of $deb" "$tests" "$planted/fail.xml"
planted "none skipped" "tests skipped where every case can run" expect_no_skips "$planted/skip.xml"
expect_tests_ran "dh's build of $deb" "$tests" "$deb_report"
expect_no_skips "$deb_report"
# planted_deb_row PROPERTY MESSAGE CHECK COMMANDS [ARGUMENTS...]: one planted row of CHECK, a
# check of Debian packages, given dist/$deb unpacked (dpkg-deb -R), changed by the shell
# commands COMMANDS (its DEBIAN/md5sums then made anew, as the files are), packed again under
# its own name, and then ARGUMENTS.
planted_deb_row() {
  local property=$1 message=$2 check=$3 commands=$4 folder
  shift 4
  folder=$(mktemp -d "$planted/deb.XXXXXX")
  dpkg-deb --raw-extract "dist/$deb" "$folder/root"
  (cd "$folder/root" && eval "$commands")
  if [[ -e $folder/root/DEBIAN/md5sums ]]; then
    (cd "$folder/root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  fi
  dpkg-deb --root-owner-group --build "$folder/root" "$folder/$deb" >/dev/null
  planted "$property" "$message" "$check" "$folder/$deb" "$@"
  rm -r "$folder"
}
doc=usr/share/doc/orbigrid addon_folder=usr/share/celestia/extras/orbigrid man=usr/share/man/man1
planted_deb_row "exactly its files (one more)" "does not hold what it should" check_deb \
  "echo planted >$doc/planted" "$arch"
planted_deb_row "exactly its files (one renamed)" "does not hold what it should" check_deb \
  "mv $man/orbigrid-preview.1.gz $man/orbigrid-view.1.gz" "$arch"
planted_deb_row "its Architecture" "its Architecture is all, not $arch" check_deb \
  "sed -i 's/^Architecture: .*/Architecture: all/' DEBIAN/control" "$arch"
planted_deb_row "the exact model" "the model has SHA-256" check_deb "echo >>$addon_folder/models/orbigrid.cmod" "$arch"
planted_deb_row "the add-on's catalog" "orbigrid.ssc is not addon/orbigrid.ssc" check_deb \
  "echo >>$addon_folder/orbigrid.ssc" "$arch"
planted_deb_row "the licence" "copyright is not packaging/debian/copyright" check_deb "echo >>$doc/copyright" "$arch"
planted_deb_row "the release notes" "NEWS.md.gz is not NEWS.md" check_deb \
  "gzip -d $doc/NEWS.md.gz && echo >>$doc/NEWS.md && gzip -n -9 $doc/NEWS.md" "$arch"
for program in orbigrid orbigrid-preview; do
  planted_deb_row "$program.1 of this version" "the manual page $program.1 is not of version" check_deb \
    "gzip -d $man/$program.1.gz && sed -i '1s/\"orbigrid $version\"/\"orbigrid 0.9\"/' $man/$program.1 && gzip -n -9 $man/$program.1" "$arch"
done
planted_deb_row "programs linked dynamically" "/usr/bin/orbigrid is not linked dynamically" check_deb \
  "cp /sbin/ldconfig usr/bin/orbigrid" "$arch"
planted_deb_row "programs stripped" "/usr/bin/orbigrid-preview is not stripped" check_deb \
  "objcopy --add-symbol planted=.text:0,global usr/bin/orbigrid-preview" "$arch"
planted_deb_row "programs without a .comment section" "/usr/bin/orbigrid-preview has a .comment section" \
  check_deb "echo planted >../comment && objcopy --add-section .comment=../comment usr/bin/orbigrid-preview" "$arch"
planted_deb_row "programs for arm64, in a package for arm64" "/usr/bin/orbigrid is not for arm64" check_deb \
  "sed -i 's/^Architecture: .*/Architecture: arm64/' DEBIAN/control" arm64
check_deb "dist/$deb" "$arch"

build_log=$debian_build/orbigrid_${debian_version}_$arch.build
# The build log $1 hardened, with every flag that release_flags reads in it on its compile lines.
hardened_with_release_flags() {
  local flags
  flags=$(release_flags "$1")
  expect_hardened_build "$1" "$flags"
}
# planted_log_row PROPERTY MESSAGE SED: one planted row of hardened_with_release_flags, given
# the build's log as the sed script SED changes it.
planted_log_row() {
  local log
  log=$(changed_copy "$build_log" "$3" "$planted")
  planted "$1" "$2" hardened_with_release_flags "$log"
  rm "$log"
}
main='/ -c [^ ]*\/src\/main[.]cpp$/'
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security; do
  planted_log_row "$flag on each compile line (blhc)" "missing ($flag)" "$main s/ $flag / /"
done
planted_log_row "-Wl,-z,relro on each link line (blhc)" "missing (-Wl,-z,relro)" '/ -o orbigrid-preview /s/ -Wl,-z,relro / /'
planted_log_row "-Wl,-z,now on each link line" "missing (-Wl,-z,now)" '/ -o orbigrid /s/ -Wl,-z,now / /'
# blhc asks for bindnow on every line where one line has it; --bindnow, where none has it too.
planted_log_row "-Wl,-z,now where no link line has it (blhc --bindnow)" "missing (-Wl,-z,now)" 's/ -Wl,-z,now / /g'
planted_log_row "a link line of each program" "holds no link line of orbigrid-preview" '/ -o orbigrid-preview /d'
planted_log_row "each flag of this machine's dpkg-buildflags (one blhc does not know)" "-Wdate-time is missing" "$main s/ -Wdate-time / /"
# shellcheck disable=SC2016 # a sed script
planted_log_row "each flag of the log's own release flags" "-fplanted is missing" '$a release flags: -g -fplanted'
planted_log_row "each flag once" "-Wextra comes 2 times" "$main s/ -Wextra / -Wextra -Wextra /"
planted_log_row "_FORTIFY_SOURCE once" "_FORTIFY_SOURCE comes 2 times, not once" \
  "$main s/ -D_FORTIFY_SOURCE=2 / -D_FORTIFY_SOURCE=2 -D_FORTIFY_SOURCE=3 /"
planted_log_row "the packager's optimisation level alone" "optimisation levels -O2 -O3" "$main s/ -Wall / -Wall -O3 /"
planted_log_row "a compile line of src/main.cpp" "holds no compile line of src/main.cpp" "$main d"
hardened_with_release_flags "$build_log"

# lintian, given a package whose program is linked without RELRO and not as a
# position-independent executable, names both.
expect_lintian_hardening_tags "$planted/unhardened"
# make-debian-package's lintian (lintian_says_nothing) fails on a tag of each kind it counts,
# one planted package each; the stage then reads its verdict in make-debian-package's output.
source packaging/lib.sh
planted_deb_row "a package free of errors" ": no-copyright-file" lintian_says_nothing "rm $doc/copyright"
planted_deb_row "a package free of warnings" ": no-manual-page" lintian_says_nothing "rm $man/orbigrid-preview.1.gz"
planted_deb_row "a package free of informational tags (--display-info)" ": no-md5sums-control-file" lintian_says_nothing \
  "rm DEBIAN/md5sums"
planted_deb_row "a package free of pedantic tags (--pedantic)" ": odd-mark-in-description" lintian_says_nothing \
  "sed -i 's/circles, spokes/circles,spokes/' DEBIAN/control"
planted_deb_row "a package free of experimental tags (--display-experimental)" ": executable-in-usr-lib" lintian_says_nothing \
  "mkdir -p usr/lib/orbigrid && cp usr/bin/orbigrid usr/lib/orbigrid/planted"
# make-debian-package's report of lintian's verdict in its output $1.
expect_lintian_verdict() {
  grep -qxF "make-debian-package: lintian --pedantic: nothing to say of orbigrid_${debian_version}_$arch.changes" "$1" ||
    ci_fail "packaging/make-debian-package did not report lintian's verdict: $(grep -i lintian "$1")"
}
sed '/: nothing to say of /d' "$packages_log" >"$planted/no-verdict.log"
planted "lintian's verdict" "did not report lintian's verdict" expect_lintian_verdict "$planted/no-verdict.log"
expect_lintian_verdict "$packages_log"
echo "   lintian --pedantic, run by packaging/make-debian-package: nothing to say"

echo "== dist again in the guide's build folder: nothing of an earlier build packed; SOURCE_DATE_EPOCH taken"
# A file that an earlier build left in the add-on archive's staging folder is not packed again;
# a SOURCE_DATE_EPOCH given to the build step alone, with no new configure, is every entry's
# time, and without it the archive is as before.
cp "dist/$addon_zip" "$planted/$addon_zip"
echo "left by an earlier build" >"build-deb/packages/staging/orbigrid-addon-$version/orbigrid/stale.txt"
cmake --build build-deb --target dist >/dev/null
cmp "dist/$addon_zip" "$planted/$addon_zip" || ci_fail "dist packed what an earlier build left"
SOURCE_DATE_EPOCH=$((epoch + 86400)) cmake --build build-deb --target dist >/dev/null
zip_time=$(TZ=UTC0 date -d "@$(((epoch + 86400 + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
expect_zip_entries_settled "dist/$addon_zip"
cmake --build build-deb --target dist >/dev/null
cmp "dist/$addon_zip" "$planted/$addon_zip" || ci_fail "dist without SOURCE_DATE_EPOCH made another $addon_zip"
(cd dist && sha256sum --check --strict --quiet SHA256SUMS)
echo "   the same $addon_zip again; with SOURCE_DATE_EPOCH, entries of that time"

echo "== orbigrid-celestia-$version.zip, the submission to Celestia's add-on repository"
# Read as the repository's validator reads it (the check's planted cases are a test of the
# README's); the same bytes from both builds; its entries those of a release, with the packages'
# time. Then dist in the guide's build folder, without the repository's category or ID, makes the
# other packages and says in one line why it made no submission; given an ID or a category not of
# the repository's form, it refuses in one line and makes nothing.
celestia_zip=orbigrid-celestia-$version.zip
cmake "-DSUBMISSION=dist/$celestia_zip" "-DADDON_ARCHIVE=dist/$addon_zip" -DNEWS=NEWS.md \
  "-DVERSION=$version" "-DWORK=$planted/celestia" -P cmake/check_celestia_submission.cmake
cmp "build-deb/packages/$celestia_zip" "build-win64/packages/$celestia_zip" ||
  ci_fail "the two builds' $celestia_zip differ"
expect_listing "$celestia_zip" "$(unzip -Z1 "dist/$celestia_zip")" "$(printf '%s\n' addon.zip authors.txt \
  cover_image.jpg demo_object_name.txt description.txt id_requirement.txt release_date.txt title.txt type.txt)"
[[ $(unzip -p "dist/$celestia_zip" id_requirement.txt) == "$ORBIGRID_CELESTIA_ADDON_ID" ]] ||
  ci_fail "$celestia_zip does not hold the add-on's ID $ORBIGRID_CELESTIA_ADDON_ID"
zip_time=$(TZ=UTC0 date -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
expect_zip_entries_settled "dist/$celestia_zip"
sha256sum dist/* >"$planted/dist.sums"
for setting in "ORBIGRID_CELESTIA_ADDON_ID=0000-0000" "ORBIGRID_CELESTIA_CATEGORY=planets and moons"; do
  cmake -S . -B build-deb -DORBIGRID_CELESTIA_ADDON_ID= -DORBIGRID_CELESTIA_CATEGORY= "-D$setting" >/dev/null
  if cmake --build build-deb --target dist >"$planted/celestia.log" 2>&1; then
    ci_fail "dist took $setting"
  fi
  expect_one_refusal "dist with $setting" "$planted/celestia.log" "dist: ${setting%%=*} is \"${setting#*=}\"" '^dist: '
  sha256sum --check --strict --quiet "$planted/dist.sums" || ci_fail "dist with $setting changed dist/"
  echo "   dist with $setting: refused in one line, dist/ as it was"
done
cmake -S . -B build-deb -DORBIGRID_CELESTIA_ADDON_ID= -DORBIGRID_CELESTIA_CATEGORY= >/dev/null
cmake --build build-deb --target dist >"$planted/celestia.log" 2>&1 ||
  { cat "$planted/celestia.log"; ci_fail "dist without the repository's category or ID failed"; }
grep -c "no submission to Celestia's add-on repository: neither ORBIGRID_CELESTIA_CATEGORY" "$planted/celestia.log" | grep -qx 1 ||
  { cat "$planted/celestia.log"; ci_fail "dist without the repository's category or ID did not say so in one line"; }
[[ ! -e build-deb/packages/$celestia_zip && -e build-deb/packages/$addon_zip ]] ||
  ci_fail "dist without the repository's category or ID made the submission, or not the others"
cmake -S . -B build-deb "-DORBIGRID_CELESTIA_ADDON_ID=$ORBIGRID_CELESTIA_ADDON_ID" >/dev/null
echo "   dist without them: the other packages, and one line that says why there is no submission"

echo "== $deb installed in a pristine Debian 12 root: autopkgtest, then piuparts"
root_tarball=$(pristine_root bookworm)
# autopkgtest's unshare testbed maps the root's users onto root's subordinate IDs, which
# Debian 12's unshare --map-auto takes from the first line of /etc/subuid and /etc/subgid,
# whoever's it is. Those files are left to shadow's tools: root's ranges are added by usermod,
# in shadow's lock, where root has none; autopkgtest then runs in a mount namespace of its own
# in which the two files hold root's lines alone, so that neither their order nor a useradd
# that rewrites them meanwhile changes what it maps. $1 holds the account files' etc/ (/ for
# this machine's).
grant_root_subids() {
  local ids
  for ids in subuid subgid; do
    [[ -e $1/etc/$ids ]] || touch "$1/etc/$ids"
  done
  grep -q '^root:' "$1/etc/subuid" || usermod --prefix "$1" --add-subuids 2000000-2065535 root
  grep -q '^root:' "$1/etc/subgid" || usermod --prefix "$1" --add-subgids 2000000-2065535 root
}
# with_subids FOLDER PATTERN COMMAND...: runs COMMAND in a mount namespace in which /etc/subuid
# and /etc/subgid hold the lines of FOLDER/etc's that the extended regular expression PATTERN
# matches.
with_subids() {
  local folder=$1 pattern=$2 view status=0
  shift 2
  view=$(mktemp -d)
  grep -E -- "$pattern" "$folder/etc/subuid" >"$view/subuid"
  grep -E -- "$pattern" "$folder/etc/subgid" >"$view/subgid"
  # shellcheck disable=SC2016 # the namespace's shell expands them
  unshare --mount --propagation private bash -c \
    'mount --bind "$1/subuid" /etc/subuid && mount --bind "$1/subgid" /etc/subgid && shift && exec "$@"' \
    with_subids "$view" "$@" || status=$?
  rm -r "$view"
  return "$status"
}
# Seen first on a copy of the account files in which a useradd before the setup put another
# user's ranges first and one after it added more: root's lines alone map, every line does not.
accounts=$planted/accounts
mkdir -p "$accounts/etc"
cp /etc/passwd /etc/group /etc/shadow /etc/gshadow /etc/login.defs "$accounts/etc"
: >"$accounts/etc/subuid"
: >"$accounts/etc/subgid"
useradd --prefix "$accounts" orbigrid-first
grant_root_subids "$accounts"
useradd --prefix "$accounts" orbigrid-later
[[ $(head -n 1 "$accounts/etc/subuid") != root:* ]] || ci_fail "root's range came first in $accounts/etc/subuid"
# unshare's mapping, as autopkgtest's testbed asks for it:
planted "root's lines alone" "not allowed" with_subids "$accounts" '' unshare --map-auto --map-root-user true
with_subids "$accounts" '^root:' unshare --map-auto --map-root-user true
echo "   unshare --map-auto maps root's own range, with another user's line first"
grant_root_subids /
# -U: the root holds no package lists, which the test's Depends need.
with_subids / '^root:' autopkgtest -U --output-dir="$planted/autopkgtest" "dist/$deb" "$debian_build/orbigrid-$version" -- \
  unshare --release bookworm --tarball "$root_tarball" ||
  ci_fail "autopkgtest of $deb failed (its log: above)"
piuparts --basetgz="$(pristine_root bookworm minbase)" --distribution=bookworm --keep-sources-list --no-upgrade-test \
  "dist/$deb" >"$planted/piuparts.log" 2>&1 ||
  { tail -n 40 "$planted/piuparts.log"; ci_fail "piuparts: $deb does not install and purge cleanly"; }
tail -n 1 "$planted/piuparts.log"

echo "== Every documented command that makes the tarball refuses a clone that differs from its commit"
clone=$planted/clone
git clone --quiet --no-hardlinks . "$clone"
echo "A change for a test of the refusal." >>"$clone/addon/README.txt"
refusal="$clone: 1 file differs from the commit (git status): commit the changes, or stash them, before making a release"
for command in 'cmake -S . -B build -DORBIGRID_TESTS=OFF && cmake --build build --target source_tarball' \
  'cmake --build build --target dist' packaging/make-debian-package packaging/make-windows-archive; do
  if (cd "$clone" && bash -c "$command") >"$clone.log" 2>&1; then
    ci_fail "$command made packages from a clone that differs from its commit"
  fi
  expect_one_refusal "$command" "$clone.log" "$refusal" 'differs? from the commit'
  tarballs=$(find "$clone" -name "$tarball")
  [[ -z $tarballs ]] || ci_fail "$command made $tarballs"
  echo "   $command: refused in one message"
done
