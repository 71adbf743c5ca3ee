#!/usr/bin/env bash
# The packages as the developer's guide makes them and as users take them: the one build of the
# release's packages on this machine, which .ci/reprotest.sh then builds again otherwise. The
# guide's commands run as a person runs them: in order, in one shell, which they must leave as
# they found it (first seen to fail on planted commands: one that exports a variable, one that
# fails before another). Then dist/ holds the five packages and a SHA256SUMS that holds; the
# archives hold exactly their files, the exact model, one time and the rights 755/644; the
# Windows programs load only Windows' own DLLs and run under Wine. The Debian package: its build
# ran all the tests (CTest's report, as many as the README's build has), none skipped; it holds
# exactly its files; its build log has every hardening flag on every line (blhc) and each flag
# once; lintian, run by the guide's command, has nothing to say of it, hardening tags included;
# autopkgtest tests it installed in a pristine Debian 12 root (debian/tests), and piuparts sees it
# install, purge and leave nothing in another. blhc and lintian are first seen to fail on a
# planted log and a planted package. Last, every documented command that makes the source
# tarball refuses a clone whose tracked files differ from its commit, in one message, and makes no
# tarball. The submission to Celestia's add-on repository, made with CI's stand-in for the
# add-on's ID (lib.sh), passes the check that reads it as the repository does; without an ID or
# a category dist makes the others and says so, and it refuses, in one line, one not of the
# repository's form.
# Run alone, as root, from the clone's root, after the README's test command: .ci/packages.sh
source "$(dirname "$0")/lib.sh"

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
expect_listing dist/ "$(find dist -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)" "$(printf '%s\n' SHA256SUMS "$packages" | LC_ALL=C sort)"
expect_listing dist/SHA256SUMS "$(cut -d' ' -f3 dist/SHA256SUMS)" "$packages"
(cd dist && sha256sum --check --strict SHA256SUMS)
# A SHA256SUMS that leaves a package out still checks: the listing is what finds it short.
expect_check_to_fail expect_listing "a SHA256SUMS without $deb" "$(grep -v -F "$deb" dist/SHA256SUMS | cut -d' ' -f3)" "$packages"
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
    if ($7 != time || $1 != wanted) print }')
  [[ -z $unsettled ]] || ci_fail "$1: entries with another time ($zip_time) or other rights: $unsettled"
}

echo "== $addon_zip"
expect_listing "$addon_zip" "$(unzip -Z1 "dist/$addon_zip" | LC_ALL=C sort)" "$(addon_archive_files | with_folders "")"
unzip -p "dist/$addon_zip" orbigrid/models/orbigrid.cmod | expect_model "$addon_zip"
for file in orbigrid.ssc README.txt; do
  unzip -p "dist/$addon_zip" "orbigrid/$file" | cmp - "addon/$file"
done
unzip -p "dist/$addon_zip" orbigrid/LICENSE | cmp - LICENSE
expect_zip_entries_settled "dist/$addon_zip"

echo "== $windows_zip: files, DLLs, time, orbigrid.exe and orbigrid-preview.exe under Wine"
top=orbigrid-$version-win64
expect_listing "$windows_zip" "$(unzip -Z1 "dist/$windows_zip" | LC_ALL=C sort)" \
  "$(windows_archive_files "$top" | with_folders "" "$top/")"
expect_zip_entries_settled "dist/$windows_zip"
unpacked=$planted/windows
unzip -q "dist/$windows_zip" -d "$unpacked"
cmp "$unpacked/$top/README.txt" packaging/README-windows.txt
# Statically linked: the programs load nothing but DLLs that every Windows has.
for program in orbigrid orbigrid-preview; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/$top/$program.exe" | sed -n 's/^\tDLL Name: //p' |
    LC_ALL=C sort | tr '\n' ' ')
  [[ $dlls == "KERNEL32.dll msvcrt.dll " ]] || ci_fail "$program.exe loads $dlls"
  stamp=$(TZ=UTC0 x86_64-w64-mingw32-objdump -p "$unpacked/$top/$program.exe" | sed -n 's/^Time\/Date\t*//p')
  [[ $stamp == "$(TZ=UTC0 date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" ]] ||
    ci_fail "$program.exe holds the time $stamp"
done
mkdir "$unpacked/run"
(cd "$unpacked/run" && wine "../$top/orbigrid.exe")
expect_model "orbigrid.exe under Wine" <"$unpacked/run/orbigrid.cmod"
(cd "$unpacked/run" && wine "../$top/orbigrid-preview.exe" orbigrid.cmod orbigrid.svg)
cmp "$unpacked/run/orbigrid.svg" docs/orbigrid.svg

echo "== $deb: its build's tests, files, model, hardening, lintian"
# The tests of dh's build, as its test target reported them: as many as the README's build has.
deb_report=$(ctest_report "$(echo "$debian_build/orbigrid-$version"/obj-*)")
expect_tests_ran "dh's build of $deb" "$(defined_tests build)" "$deb_report"
expect_no_skips "$deb_report"
check_deb "dist/$deb" "$arch"
build_log=$debian_build/orbigrid_${debian_version}_$arch.build
expect_hardened_build "$build_log" "$(release_flags "$build_log")"
# blhc, given the log with one hardening flag taken from every line, and lintian, given a
# package whose program is linked without RELRO and not as a position-independent executable,
# must say so.
sed 's/ -fstack-protector-strong / /' "$build_log" >"$planted/unprotected.build"
expect_check_to_fail expect_hardened_build "$planted/unprotected.build" ""
expect_lintian_hardening_tags "$planted/unhardened"
grep -qxF "make-debian-package: lintian --pedantic: nothing to say of orbigrid_${debian_version}_$arch.changes" "$packages_log" ||
  ci_fail "packaging/make-debian-package did not report lintian's verdict: $(grep -i lintian "$packages_log")"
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
# Debian 12's unshare --map-auto takes from the first line of /etc/subuid and /etc/subgid.
for ids in /etc/subuid /etc/subgid; do
  touch "$ids"
  head -n 1 "$ids" | grep -q '^root:' || sed -i '/^root:/d; 1i root:2000000:65536' "$ids"
  [[ -s $ids ]] || echo 'root:2000000:65536' >"$ids"
done
# -U: the root holds no package lists, which the test's Depends need.
autopkgtest -U --output-dir="$planted/autopkgtest" "dist/$deb" "$debian_build/orbigrid-$version" -- \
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
