#!/usr/bin/env bash
# The packages are the same bytes from every build of the same sources. Run after the developer's
# guide's commands have left their packages in dist/: builds them again from copies of this
# tree without .git, each built otherwise than the guide's build and than the other, and
# compares every file of dist/ byte for byte; a difference fails, with diffoscope's account.
#   other: on a tmpfs, as user 65534, umask 077, TZ Pacific/Auckland, locale fr_CH.UTF-8,
#          another host name, one CPU, minutes later;
#   fresh: on the disk, as root, umask 002, TZ America/Los_Angeles, locale C.UTF-8, another
#          host name, every CPU.
# Each build's shell first prints that setting as it finds it ("build setting: ..."), and the
# stage checks it there: that the setting held while the build ran.
# Then, no stale file: one file of each kind changes in "other" (the catalog, the add-on's
# README.txt, a manual page, the Windows README, the model's code), dist runs again in its
# build folders, and its packages must be those of "fresh", a new build of the changed tree.
# With a SOURCE_DATE_EPOCH given to the build step alone, "other" runs dist again (no new
# configure) and "fresh" builds a new copy: the same bytes again, and not those made without
# it. Before all that, the comparisons are given planted differences (one byte, one file more,
# the same bytes where they must differ), and each must fail.
# A tree without .git makes every package but the source tarball, saying so; the tarball comes
# from another clone, made as "other" makes its packages, and must be dist/'s, byte for byte,
# and with a SOURCE_DATE_EPOCH, of that time. dist into a tree its builder may not write stops
# with one line naming ORBIGRID_DIST_DIR. With project(VERSION) changed alone, the tree
# builds, and dist stops with one line naming NEWS.md and the version. Last, in a new clone
# whose dist/ holds the guide's packages and a file of the user's, the next version with its
# NEWS.md entry, not committed: dist stops with one line naming the two files, and makes no
# package; committed: the guide's commands leave in dist/ that version's packages alone, and
# the user's file, with SHA256SUMS over exactly those packages (first seen to fail on the
# dist/ of the earlier version).
source "$(dirname "$0")/lib.sh"
source=$PWD
started=$SECONDS
# The guide's build took the environment's SOURCE_DATE_EPOCH, if there was one.
guide_epoch=${SOURCE_DATE_EPOCH:-}

ci_install locales util-linux tzdata git
localedef -i fr_CH -f UTF-8 fr_CH.UTF-8

[[ $(stat -f -c %T /dev/shm) == tmpfs ]] || ci_fail "/dev/shm is not a tmpfs"
work=$(mktemp -d /var/tmp/orbigrid-packages.XXXXXX)
on_tmpfs=$(mktemp -d /dev/shm/orbigrid-packages.XXXXXX)
trap 'rm -rf "$work" "$on_tmpfs"' EXIT
chmod 755 "$on_tmpfs"
# "other" builds on one processor: the first this process may run on, which need not be 0.
one_cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[,-].*//')
[[ $one_cpu =~ ^[0-9]+$ ]] || ci_fail "no processor to run on found in: $(taskset -cp $$)"

# The developer's guide's commands that make the packages, joined into one. Their scripts
# install nothing when everything they need is installed, as here, so that builders who are
# not root run them as they are.
package_commands() {
  doc_commands docs/DEVELOPMENT.md "Making the packages" | sed '$!s/$/ \&\&/'
}

# The first line of each build's log: who builds, where and how, as the build's own shell sees it.
report_setting='echo "build setting: user=$(id -u)($(id -un)) umask=$(umask) tz=$TZ locale=$LC_ALL host=$(hostname) processors=$(nproc) folder_fs=$(stat -f -c %T .)"'

# A copy of the committed tree, without .git, at $1.
copy_tree() {
  mkdir -p "$1"
  git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$1"
}

# Runs the shell commands $2 in the tree $1 as "other" builds, with SOURCE_DATE_EPOCH=$3 if
# given, their output into $1.log; the tree becomes user 65534's.
as_other() {
  local tree=$1 commands=$2 epoch=${3:-}
  local environment=(env -u SOURCE_DATE_EPOCH)
  [[ -z $epoch ]] || environment=(env "SOURCE_DATE_EPOCH=$epoch")
  environment+=(HOME="$tree/home" TZ=Pacific/Auckland LC_ALL=fr_CH.UTF-8 LANG=fr_CH.UTF-8)
  mkdir -p "$tree/home"
  chown -R 65534:65534 "$tree"
  unshare --uts sh -c 'hostname orbigrid-other && exec "$@"' sh \
    taskset -c "$one_cpu" setpriv --reuid=65534 --regid=65534 --clear-groups "${environment[@]}" \
    bash -c "umask 077 && cd '$tree' && $report_setting && $commands" >"$tree.log" 2>&1
}

# Builds the packages in the tree $2 as the builder $1, with SOURCE_DATE_EPOCH=$3 if given;
# with a fourth argument "dist-only", runs only dist in the folders of an earlier build, with
# no new configure, which must take SOURCE_DATE_EPOCH from the build step alone. Prints the
# build's log if it fails.
make_packages() {
  local builder=$1 tree=$2 epoch=${3:-} only=${4:-}
  local build_commands
  build_commands=$(package_commands)
  [[ $only != dist-only ]] || build_commands='cmake --build build-deb -j --target dist &&
    cmake --build build-win64 -j --target dist'

  local environment=(env -u SOURCE_DATE_EPOCH)
  [[ -z $epoch ]] || environment=(env "SOURCE_DATE_EPOCH=$epoch")
  local started=$SECONDS
  case $builder in
  other)
    as_other "$tree" "$build_commands" "$epoch" || { cat "$tree.log"; ci_fail "the build in $tree failed"; }
    ;;
  fresh)
    environment+=(TZ=America/Los_Angeles LC_ALL=C.UTF-8)
    unshare --uts sh -c 'hostname orbigrid-fresh && exec "$@"' sh "${environment[@]}" \
      bash -c "umask 002 && cd '$tree' && $report_setting && $build_commands" >"$tree.log" 2>&1 ||
      { cat "$tree.log"; ci_fail "the build in $tree failed"; }
    ;;
  esac
  echo "   $builder in $tree${epoch:+, SOURCE_DATE_EPOCH=$epoch}: $((SECONDS - started)) s"
  case $builder in
  other)
    expect_setting "built as other" "$tree.log" 'user=65534(*)' umask=0077 tz=Pacific/Auckland \
      locale=fr_CH.UTF-8 host=orbigrid-other processors=1 folder_fs=tmpfs
    ;;
  fresh)
    expect_setting "built as fresh" "$tree.log" 'user=0(root)' umask=0002 tz=America/Los_Angeles \
      locale=C.UTF-8 host=orbigrid-fresh "processors=$(nproc)" 'folder_fs=!tmpfs'
    ;;
  esac
}

# Every file of the dist/ folders $1 and $2 the same bytes; diffoscope shows what differs. With
# a fourth argument, $1 comes from a git clone and $2 from a tree without .git: $1 holds the
# source tarball too, and its SHA256SUMS the tarball's line too, which are left out.
expect_same_dist() {
  local listing_1 listing_2 file differ=0 sums_1=$1/SHA256SUMS one
  listing_1=$(ls -A "$1")
  listing_2=$(ls -A "$2")
  if [[ -n ${4:-} ]]; then
    [[ -e $1/$tarball ]] || ci_fail "$1 holds no $tarball"
    listing_1=$(grep -vxF "$tarball" <<<"$listing_1")
    sums_1=$work/SHA256SUMS-without-tarball
    grep -vF "  $tarball" "$1/SHA256SUMS" >"$sums_1"
  fi
  [[ $listing_1 == "$listing_2" ]] || ci_fail "$1 holds $listing_1, $2 holds $listing_2"
  for file in $listing_1; do
    one=$1/$file
    [[ $file != SHA256SUMS ]] || one=$sums_1
    if ! cmp -s "$one" "$2/$file"; then
      echo "== $file differs between $1 and $2:" >&2
      differ=1
      if [[ ${show_differences:-yes} == yes ]]; then
        show_difference "$one" "$2/$file"
      fi
    fi
  done
  ((differ == 0)) || ci_fail "$3: the packages differ"
  echo "   the same bytes, $listing_1" | tr '\n' ' '
  echo
}

# Every package of the dist/ folders $1 and $2 other bytes.
expect_every_package_differs() {
  local package
  for package in $(cd "$1" && ls -A -- *.zip *.deb); do
    ! cmp -s "$1/$package" "$2/$package" || ci_fail "$package: the same bytes in $1 and $2: $3"
  done
}

# A copy at $1 of the tree of "other", without its builds and packages.
copy_changed_tree() {
  mkdir "$1"
  tar -C "$other" --exclude=./dist --exclude='./build-*' --exclude=./home -cf - . |
    tar -xf - --no-same-owner -C "$1"
}

tarball=orbigrid-$version.tar.gz

echo "== Packages built otherwise, from copies without .git: the same bytes as the guide's"
other=$on_tmpfs/other
copy_tree "$other"
make_packages other "$other" "$guide_epoch"
expect_same_dist dist "$other/dist" "the guide's build and a build on a tmpfs as user 65534" \
  "from a clone"
grep -qxF "dist: no source tarball: $other is no git clone: the tarball is made from a clone's committed files" \
  "$other.log" || ci_fail "dist in $other did not say why it made no source tarball"

echo "== The comparisons given planted differences: each must fail"
for planted in same one-byte extra-file; do cp -R "$other/dist" "$work/planted-$planted"; done
addon_zip=orbigrid-addon-$version.zip
byte=$(od -An -tu1 -j100 -N1 "$other/dist/$addon_zip")
printf "\\$(printf %o $(((byte + 1) % 256)))" |
  dd of="$work/planted-one-byte/$addon_zip" bs=1 seek=100 conv=notrunc status=none
[[ $(cmp -l "$other/dist/$addon_zip" "$work/planted-one-byte/$addon_zip" | wc -l) -eq 1 ]] ||
  ci_fail "the planted copy of $addon_zip does not differ in one byte"
echo "planted" >"$work/planted-extra-file/extra.txt"
expect_same_dist "$other/dist" "$work/planted-same" "a copy"
show_differences=no expect_check_to_fail expect_same_dist "$other/dist" "$work/planted-one-byte" "one byte"
show_differences=no expect_check_to_fail expect_same_dist "$other/dist" "$work/planted-extra-file" "a file more"
expect_check_to_fail expect_every_package_differs "$other/dist" "$work/planted-same" "a copy"
rm -r "$work"/planted-*

echo "== The source tarball from another clone, made otherwise: the same bytes as the guide's"
clone=$on_tmpfs/clone
git clone --quiet --no-hardlinks "$source" "$clone"
git -C "$clone" checkout --quiet --detach "$(git rev-parse HEAD)"
tarball_commands='cmake -S . -B build -DORBIGRID_TESTS=OFF && cmake --build build --target source_tarball'
as_other "$clone" "$tarball_commands" "$guide_epoch" || { cat "$clone.log"; ci_fail "the tarball in $clone failed"; }
if ! cmp -s "dist/$tarball" "$clone/build/$tarball"; then
  show_difference "dist/$tarball" "$clone/build/$tarball"
  ci_fail "$tarball differs between the guide's build and a clone's on a tmpfs as user 65534"
fi
echo "   the same bytes, $tarball"

echo "== dist into a tree its builder may not write: one line naming ORBIGRID_DIST_DIR"
rm -rf "$other/dist"
chmod 555 "$other"
if as_other "$other" 'cmake --build build-deb --target dist'; then
  chmod 755 "$other"
  ci_fail "dist wrote into a tree it may not write, $other"
fi
chmod 755 "$other"
refusal="dist: cannot write into ORBIGRID_DIST_DIR, $other/dist: configure with -DORBIGRID_DIST_DIR=<a folder you may write into>"
grep -qxF "$refusal" "$other.log" && ! grep -q 'CMake Error' "$other.log" ||
  { cat "$other.log"; ci_fail "dist did not stop with the one line: $refusal"; }

echo "== A file of each kind changed, dist again in the same build folders: a fresh build's packages"
sed -i 's/^\tRadius 3769866341$/\tRadius 3769866342/' "$other/addon/orbigrid.ssc"
echo "Changed for a test of the packages." >>"$other/addon/README.txt"
sed -i 's/^\.SH SEE ALSO$/.SH "SEE ALSO"/' "$other/man/orbigrid.1"
echo "Changed for a test of the packages." >>"$other/packaging/README-windows.txt"
sed -i 's/# j\.vemr 03jan2018/# j.vemr 04jan2018/' "$other/src/model/header.cpp"
for file in addon/orbigrid.ssc addon/README.txt man/orbigrid.1 packaging/README-windows.txt \
  src/model/header.cpp; do
  ! cmp -s "$file" "$other/$file" || ci_fail "$file did not change"
done
copy_changed_tree "$work/fresh"
rm -rf "$other/dist"
make_packages other "$other" "$guide_epoch"
make_packages fresh "$work/fresh" "$guide_epoch"
expect_same_dist "$other/dist" "$work/fresh/dist" "dist again after changes and a fresh build"
expect_every_package_differs dist "$other/dist" "the changes did not reach it"

echo "== With SOURCE_DATE_EPOCH, dist again and a fresh build: the same bytes, not those without it"
epoch=$(($(date +%s) - 86400))
mv "$other/dist" "$other/dist-default"
make_packages other "$other" "$epoch" dist-only
copy_changed_tree "$work/fresh-epoch"
make_packages fresh "$work/fresh-epoch" "$epoch"
expect_same_dist "$other/dist" "$work/fresh-epoch/dist" "two builds with SOURCE_DATE_EPOCH=$epoch"
expect_every_package_differs "$other/dist-default" "$other/dist" "SOURCE_DATE_EPOCH was not used"
as_other "$clone" 'cmake --build build --target source_tarball' "$epoch" ||
  { cat "$clone.log"; ci_fail "the tarball in $clone failed"; }
unsettled=$(TZ=UTC0 tar -tvz --full-time -f "$clone/build/$tarball" |
  awk -v time="$(TZ=UTC0 date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" '$4 " " $5 != time')
[[ -z $unsettled ]] || ci_fail "$tarball made with SOURCE_DATE_EPOCH=$epoch: entries of other times: $unsettled"

echo "== project(VERSION) changed alone: the tree builds, dist names NEWS.md and the version"
sed -i 's/^project(orbigrid VERSION [0-9.]* /project(orbigrid VERSION 9.8.7 /' "$other/CMakeLists.txt"
grep -q '^project(orbigrid VERSION 9\.8\.7 ' "$other/CMakeLists.txt" || ci_fail "the version did not change"
as_other "$other" 'cmake --build build-deb' || { cat "$other.log"; ci_fail "the build of version 9.8.7 failed"; }
grep -q '"orbigrid 9\.8\.7"' "$other/build-deb/man/orbigrid.1" || ci_fail "orbigrid.1 is not made for 9.8.7"
if as_other "$other" 'cmake --build build-deb --target dist'; then
  ci_fail "dist made packages of version 9.8.7, which NEWS.md lacks"
fi
refusal="$other/NEWS.md has no entry for version 9.8.7: add one at its top"
grep -qxF "$refusal" "$other.log" && ! grep -q 'CMake Error' "$other.log" ||
  { cat "$other.log"; ci_fail "dist did not stop with the one line: $refusal"; }

echo "== The next version, not committed: dist refuses in one line; committed: its packages alone"
# The listing of dist/ folder $1 must be SHA256SUMS, the user's notes.txt and the packages of
# version $2 of both builds; SHA256SUMS must list exactly those packages, and hold.
expect_release_dist() {
  local folder=$1 release=$2 packages
  packages=$(printf '%s\n' "orbigrid-$release.tar.gz" "orbigrid-addon-$release.zip" \
    "orbigrid_${release}_$(dpkg --print-architecture).deb" "orbigrid-$release-win64.zip" | LC_ALL=C sort)
  expect_listing "$folder" "$(ls -A "$folder" | LC_ALL=C sort)" \
    "$(printf '%s\n' SHA256SUMS notes.txt "$packages" | LC_ALL=C sort)"
  expect_listing "$folder/SHA256SUMS" "$(cut -d' ' -f3- "$folder/SHA256SUMS")" "$packages"
  (cd "$folder" && sha256sum --check --strict --quiet SHA256SUMS) ||
    ci_fail "$folder/SHA256SUMS does not hold"
  [[ $(cat "$folder/notes.txt") == "The user's own." ]] || ci_fail "$folder/notes.txt changed"
}
next=${version%.*}.$((${version##*.} + 1))
release=$work/release
git clone --quiet --no-hardlinks "$source" "$release"
git -C "$release" checkout --quiet --detach "$(git rev-parse HEAD)"
sed -i "s/^project(orbigrid VERSION $version /project(orbigrid VERSION $next /" "$release/CMakeLists.txt"
newest=$(sed -n 's/^## orbigrid [0-9.]* (\([0-9-]*\).*$/\1/p' NEWS.md | head -n 1)
awk -v entry="## orbigrid $next ($(date -u -d "$newest + 1 day" +%F))" \
  '/^## / && !done { print entry "\n\n- A change for a test of the packages.\n"; done = 1 } 1' \
  NEWS.md >"$release/NEWS.md"
cp -R dist "$release/dist"
echo "The user's own." >"$release/dist/notes.txt"
deb_command=$(package_commands | sed -n '1s/ &&$//p')
if (cd "$release" && bash -c "$deb_command") >"$release.log" 2>&1; then
  ci_fail "dist made packages from $release, whose files differ from its commit"
fi
refusal="$release: 2 files differ from the commit (git status): commit the changes, or stash them, before making a release"
[[ $(grep -c 'differ from the commit' "$release.log") -eq 1 ]] && grep -qxF "$refusal" "$release.log" &&
  ! grep -q 'CMake Error' "$release.log" ||
  { cat "$release.log"; ci_fail "dist did not stop with the one line: $refusal"; }
[[ ! -e $release/build-deb/orbigrid-$next.tar.gz ]] || ci_fail "dist made orbigrid-$next.tar.gz"
diff -r --exclude=notes.txt dist "$release/dist" >&2 || ci_fail "dist changed $release/dist"
expect_check_to_fail expect_release_dist "$release/dist" "$next"
git -C "$release" -c user.name=orbigrid -c user.email=orbigrid@example.org \
  commit --quiet --all --message "orbigrid $next"
make_packages fresh "$release" "$guide_epoch"
expect_release_dist "$release/dist" "$next"
echo "   $release/dist: $(ls -A "$release/dist" | tr '\n' ' ')"

echo "== The packages are the same bytes from every build ($((SECONDS - started)) s)"
