#!/usr/bin/env bash
# Takes the packages that the developer's guide's commands left in dist/ as users take them:
# the listing of each archive, the model inside each, the one time and the rights stored for
# every entry, the source tarball's files against the commit's, the Debian package's changelog
# and manual pages made for this version, the package installed with apt-get, run, read and
# purged, lintian and hardening-check on it, and the Windows programs from their archive under
# Wine.
# Run as root on a machine that may be thrown away: it installs and purges the package.
source "$(dirname "$0")/lib.sh"

arch=$(dpkg --print-architecture)
addon_zip=orbigrid-addon-$version.zip
deb=orbigrid_${version}_$arch.deb
windows_zip=orbigrid-$version-win64.zip
tarball=orbigrid-$version.tar.gz

ci_install unzip file git

# The one time that every entry of every package stores: SOURCE_DATE_EPOCH, else the date of
# the newest entry of the release notes, NEWS.md.
epoch_file=$(mktemp)
cmake -DNEWS=NEWS.md "-DOUT=$epoch_file" -P cmake/source_date_epoch.cmake
epoch=$(cat "$epoch_file")
rm "$epoch_file"
# A zip stores even seconds: Info-ZIP rounds an odd one up.
zip_time=$(TZ=UTC0 date -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)
tar_time=$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
echo "Every entry's time: $tar_time UTC ($epoch)"

# Every entry of the zip archive $1 with that time, each folder and program 755, each other file 644.
expect_zip_entries_settled() {
  local unsettled
  unsettled=$(unzip -Z -T "$1" | awk -v time="$zip_time" '/^[-d]/ {
    wanted = "-rw-r--r--"
    if ($NF ~ /\/$/) wanted = "drwxr-xr-x"; else if ($NF ~ /[.]exe$/) wanted = "-rwxr-xr-x"
    if ($7 != time || $1 != wanted) print }')
  [[ -z $unsettled ]] || ci_fail "$1: entries with another time ($zip_time) or other rights: $unsettled"
}

echo "== dist/: the four packages and SHA256SUMS"
expect_listing dist/ "$(ls -A dist | LC_ALL=C sort)" \
  "$(printf '%s\n' SHA256SUMS "$tarball" "$windows_zip" "$addon_zip" "$deb" | LC_ALL=C sort)"
expect_listing dist/SHA256SUMS "$(cut -d' ' -f3 dist/SHA256SUMS)" \
  "$(printf '%s\n' "$tarball" "$windows_zip" "$addon_zip" "$deb" | LC_ALL=C sort)"
# As the README tells users to check what they downloaded.
(cd dist && sha256sum --check --strict --ignore-missing SHA256SUMS)

echo "== $tarball: the commit's files, sorted, owned by 0 without names, one time"
top=orbigrid-$version
# Every entry, "rights path", in the archive's order: the committed files under $top/, each
# folder before what it holds and the entries of each folder in the order of their names'
# bytes, as GNU tar's --sort=name gives them; "/" taken as the lowest byte puts a folder's
# entries before a name that begins with the folder's.
expected_entries=$(git ls-tree -r HEAD | awk -F'\t' -v top="$top" '{
    split($1, fields, " ")
    print (fields[1] == "100755" ? "-rwxr-xr-x " : "-rw-r--r-- ") top "/" $2
    folder = top "/"; print "drwxr-xr-x " folder
    count = split($2, parts, "/")
    for (i = 1; i < count; i++) { folder = folder parts[i] "/"; print "drwxr-xr-x " folder } }' |
  awk '!seen[$0]++' | sed 's|/|\x01|g' | LC_ALL=C sort -k2 | sed 's|\x01|/|g')
tarball_entries=$(TZ=UTC0 tar -tvz --full-time -f "dist/$tarball")
expect_listing "$tarball" "$(awk '{ print $1, $6 }' <<<"$tarball_entries")" "$expected_entries"
unsettled=$(awk -v time="$tar_time" '$2 != "0/0" || $4 " " $5 != time' <<<"$tarball_entries")
[[ -z $unsettled ]] || ci_fail "$tarball: entries with other owners (or names) or times: $unsettled"
# GNU tar's format ("ustar  " at byte 257), and gzip -n: no name, no time in its header.
[[ $(zcat "dist/$tarball" | head -c 265 | tail -c 8 | od -An -c | tr -s ' ') == " u s t a r \0" ]] ||
  ci_fail "$tarball is not in GNU tar's format"
[[ $(head -c 8 "dist/$tarball" | od -An -tx1) == " 1f 8b 08 00 00 00 00 00" ]] ||
  ci_fail "$tarball: its gzip header holds a name or a time"
unpacked=$(mktemp -d)
mkdir "$unpacked/tarball" "$unpacked/commit"
tar -xzf "dist/$tarball" -C "$unpacked/tarball"
git archive "--prefix=$top/" HEAD | tar -x -C "$unpacked/commit"
diff -r "$unpacked/commit" "$unpacked/tarball" || ci_fail "$tarball: files unlike the commit's"
rm -r "$unpacked"
# The Debian build and the Windows build each made one: the same bytes.
cmp build-deb/"$tarball" build-win64/"$tarball" ||
  ci_fail "the Debian build's and the Windows build's $tarball differ"

echo "== $addon_zip"
expect_listing "$addon_zip" "$(unzip -Z1 "dist/$addon_zip" | LC_ALL=C sort)" "orbigrid/
orbigrid/LICENSE
orbigrid/README.txt
orbigrid/models/
orbigrid/models/orbigrid.cmod
orbigrid/orbigrid.ssc"
unzip -p "dist/$addon_zip" orbigrid/models/orbigrid.cmod | expect_model "$addon_zip"
unzip -p "dist/$addon_zip" orbigrid/orbigrid.ssc | cmp - addon/orbigrid.ssc
unzip -p "dist/$addon_zip" orbigrid/LICENSE | cmp - LICENSE
unzip -p "dist/$addon_zip" orbigrid/README.txt | cmp - addon/README.txt
expect_zip_entries_settled "dist/$addon_zip"
# The Debian build and the Windows build each made one: the same bytes.
cmp build-deb/packages/"$addon_zip" build-win64/packages/"$addon_zip" ||
  ci_fail "the Debian build's and the Windows build's $addon_zip differ"

echo "== $deb: files, links, lintian"
expect_listing "$deb" "$(dpkg-deb --fsys-tarfile "dist/$deb" | tar -t | LC_ALL=C sort)" "./
./usr/
./usr/bin/
./usr/bin/orbigrid
./usr/bin/orbigrid-preview
./usr/share/
./usr/share/celestia/
./usr/share/celestia/extras/
./usr/share/celestia/extras/orbigrid/
./usr/share/celestia/extras/orbigrid/models/
./usr/share/celestia/extras/orbigrid/models/orbigrid.cmod
./usr/share/celestia/extras/orbigrid/orbigrid.ssc
./usr/share/doc/
./usr/share/doc/orbigrid/
./usr/share/doc/orbigrid/changelog.gz
./usr/share/doc/orbigrid/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/orbigrid-preview.1.gz
./usr/share/man/man1/orbigrid.1.gz"
dpkg-deb --fsys-tarfile "dist/$deb" | tar -xO ./usr/share/celestia/extras/orbigrid/models/orbigrid.cmod |
  expect_model "$deb"
unpacked=$(mktemp -d)
dpkg-deb --extract "dist/$deb" "$unpacked"
# The changelog and the manual pages made for this version; the pages dated as its release.
[[ $(zcat "$unpacked/usr/share/doc/orbigrid/changelog.gz" | head -1) == \
  "orbigrid ($version) unstable; urgency=medium" ]] || ci_fail "$deb: the changelog is not for $version"
release_date=$(LC_ALL=C TZ=UTC0 date -d "$(sed -n 's/^## orbigrid [^ ]* (\([0-9-]*\).*$/\1/p' NEWS.md | head -1)" '+%B %-d, %Y')
for page in orbigrid orbigrid-preview; do
  header=$(zcat "$unpacked/usr/share/man/man1/$page.1.gz" | head -1)
  [[ $header == *" \"$release_date\" \"orbigrid $version\" "* ]] ||
    ci_fail "$deb: $page.1's header is not this version's, dated $release_date: $header"
done
for program in orbigrid orbigrid-preview; do
  kind=$(file --brief "$unpacked/usr/bin/$program")
  [[ $kind == *"dynamically linked"* && $kind == *", stripped"* ]] ||
    ci_fail "$deb: /usr/bin/$program is not a stripped, dynamically linked program: $kind"
done
# Built with Debian's hardening flags: hardening-check finds every feature this architecture
# can have (.ci/hardening.sh), its judgement first seen to fail on planted reports. Control
# flow integrity is not among them, as no program linked on Debian 12 gets it; -fcf-protection
# shows instead in the endbr64 that starts each function whose address is taken: more than
# the 2 that the start files bring.
ci_install lintian devscripts binutils
source .ci/hardening.sh
check_hardening_judgement
for program in orbigrid orbigrid-preview; do
  path=$unpacked/usr/bin/$program
  expect_hardened "$path" "$arch"
  [[ $(objdump -d "$path" | grep -c endbr64) -gt 2 ]] ||
    ci_fail "$deb: /usr/bin/$program was not compiled with -fcf-protection"
  ! readelf -S "$path" | grep -q '[.]comment' || ci_fail "$deb: /usr/bin/$program has a .comment section"
done
rm -r "$unpacked"
depends=$(dpkg-deb --field "dist/$deb" Depends)
[[ -n $depends ]] || ci_fail "$deb names no dependencies: dpkg-shlibdeps found none"
echo "Depends: $depends"
# Every member and entry owned by root, with the one time; the members 644 whatever the umask.
unsettled=$(TZ=UTC0 ar tv "dist/$deb" | awk -v time="$(TZ=UTC0 date -d "@$epoch" '+%b %-d %H:%M %Y')" '
  $1 != "rw-r--r--" || $2 != "0/0" || $4 " " $5 " " $6 " " $7 != time')
[[ -z $unsettled ]] || ci_fail "$deb: ar members with other rights, owners or times: $unsettled"
for part in --ctrl-tarfile --fsys-tarfile; do
  unsettled=$(dpkg-deb "$part" "dist/$deb" | TZ=UTC0 tar -tv --full-time --numeric-owner |
    awk -v time="$tar_time" '$2 != "0/0" || $4 " " $5 != time')
  [[ -z $unsettled ]] || ci_fail "$deb ($part): entries with other owners or times: $unsettled"
done
lintian_tags=$(lintian --pedantic -I -E --display-experimental "dist/$deb")
[[ -z $lintian_tags ]] || ci_fail "lintian --pedantic -I -E --display-experimental: $lintian_tags"

echo "== $deb: installed with apt-get, run, read, purged"
ci_install man-db
apt-get install -y "./dist/$deb"
installed=$(dpkg -L orbigrid)
[[ $(command -v orbigrid) == /usr/bin/orbigrid ]] || ci_fail "orbigrid on the PATH is $(command -v orbigrid)"
folder=$(mktemp -d)
(cd "$folder" && orbigrid)
expect_model "orbigrid from the PATH" <"$folder/orbigrid.cmod"
rm -r "$folder"
for page in orbigrid orbigrid-preview; do
  man -P cat "$page" | grep -q "^NAME" || ci_fail "man $page shows no manual page"
done
expect_model "the installed add-on" </usr/share/celestia/extras/orbigrid/models/orbigrid.cmod
cmp /usr/share/celestia/extras/orbigrid/orbigrid.ssc addon/orbigrid.ssc
apt-get purge -y orbigrid
if dpkg-query --show --showformat='${Status}' orbigrid 2>/dev/null | grep -q installed; then
  ci_fail "orbigrid is still installed after apt-get purge"
fi
# Only folders that hold files of other packages may stay.
while read -r path; do
  if [[ -e $path ]] && ! [[ -d $path && -n $(ls -A "$path") ]]; then
    ci_fail "$path is left after apt-get purge orbigrid"
  fi
done <<<"$installed"

echo "== $windows_zip: listing, model, orbigrid.exe under Wine"
top=orbigrid-$version-win64
expect_listing "$windows_zip" "$(unzip -Z1 "dist/$windows_zip" | LC_ALL=C sort)" "$top/LICENSE
$top/README.txt
$top/orbigrid-preview.exe
$top/orbigrid.exe
$top/orbigrid/
$top/orbigrid/LICENSE
$top/orbigrid/README.txt
$top/orbigrid/models/
$top/orbigrid/models/orbigrid.cmod
$top/orbigrid/orbigrid.ssc"
unpacked=$(mktemp -d)
unzip -q "dist/$windows_zip" -d "$unpacked"
expect_model "$windows_zip" <"$unpacked/$top/orbigrid/models/orbigrid.cmod"
cmp "$unpacked/$top/orbigrid/orbigrid.ssc" addon/orbigrid.ssc
# Statically linked: the programs load nothing but DLLs that every Windows has.
for program in orbigrid orbigrid-preview; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$unpacked/$top/$program.exe" | sed -n 's/^\tDLL Name: //p' |
    LC_ALL=C sort | tr '\n' ' ')
  [[ $dlls == "KERNEL32.dll msvcrt.dll " ]] || ci_fail "$program.exe loads $dlls"
  stamp=$(TZ=UTC0 x86_64-w64-mingw32-objdump -p "$unpacked/$top/$program.exe" | sed -n 's/^Time\/Date\t*//p')
  [[ $stamp == "$(TZ=UTC0 date -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" ]] ||
    ci_fail "$program.exe holds the time $stamp"
done
cmp "$unpacked/$top/README.txt" packaging/README-windows.txt
cmp "$unpacked/$top/orbigrid/README.txt" addon/README.txt
expect_zip_entries_settled "dist/$windows_zip"
mkdir "$unpacked/run"
(cd "$unpacked/run" && wine "../$top/orbigrid.exe")
expect_model "orbigrid.exe under Wine" <"$unpacked/run/orbigrid.cmod"
(cd "$unpacked/run" && wine "../$top/orbigrid-preview.exe" orbigrid.cmod orbigrid.svg)
cmp "$unpacked/run/orbigrid.svg" docs/orbigrid.svg
rm -r "$unpacked"

echo "== The packages are as users take them"
