#!/usr/bin/env bash
# The packages are the same bytes from every build of the same commit: reprotest builds them
# again with the developer's guide's commands, in a copy of a clean clone, otherwise in each of
# these ways (as another, unprivileged user, at another path on disorderfs, on a later
# date, on fewer processors, with another umask, time zone, locale, host and
# domain name, HOME and kernel name), and compares every file of that dist/ with diffoscope
# against the packages' stage's, which is its control build (--control-build): each package
# is named, and one missing from either fails. The build's shell first prints its setting
# ("build setting: ..."), which must differ from the control build's in each of those. Its Debian
# package is built with DEB_BUILD_OPTIONS=nocheck: its tests ran in the control build. Then
# reprotest is given a planted fault, packages of which one is missing and a file that holds the
# name of the host they were built on is added, and must fail with diffoscope's account of both.
# Each of these checks (the verdict, the one setting line, each key of it, the user, disorderfs,
# diffoscope's naming of each file) first fails on a planted input that lacks
# that one property: the real log or setting line with one thing changed.
# Run alone, as root, from the clone's root, after .ci/packages.sh: .ci/reprotest.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_packages.sh

install_missing reprotest diffoscope-minimal disorderfs faketime locales-all sudo passwd git dpkg-dev
builder=orbigrid-builder
id -u "$builder" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$builder"
scratch=$(mktemp -d /var/tmp/orbigrid-reprotest.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# reprotest 0.7.23 gives sudo "-h localhost", which Debian 12's sudo 1.9.13 takes only with -l:
# a sudo in front of it on the PATH that drops those two words.
mkdir "$scratch/bin"
cat >"$scratch/bin/sudo" <<'SUDO'
#!/bin/sh
[ "$1" = -h ] && [ "$2" = localhost ] && shift 2
exec /usr/bin/sudo "$@"
SUDO
chmod 755 "$scratch/bin/sudo"

# The processors this stage may use, one a line.
allowed_processors() {
  local item items
  IFS=, read -r -a items <<<"$(taskset -p -c $$ | sed 's/^.*: //')"
  for item in "${items[@]}"; do
    if [[ $item == *-* ]]; then seq "${item%-*}" "${item#*-}"; else echo "$item"; fi
  done
}
# reprotest's build runs on fewer processors than the control build, which had them all: reprotest
# itself runs on the first half of them (at least one), and varies its build among those.
half_of_the_processors=$(allowed_processors | head -n "$(((jobs + 1) / 2))" | paste -s -d,)
# reprotest_dist NAME SOURCE COMMAND: reprotest over COMMAND in a copy of the clone SOURCE, with
# every variation, compared with the control build $scratch/control (its dist/ in
# source-root/dist); its log in $scratch/NAME.log and its status returned.
reprotest_dist() {
  local name=$1 source=$2 command=$3 status=0
  (cd "$source" && PATH=$scratch/bin:$PATH taskset -c "$half_of_the_processors" reprotest \
    --store-dir="$scratch/store-$name" --vary=user_group.available+=$builder:$builder \
    --vary=domain_host.use_sudo=1 --min-cpus=1 --control-build="$scratch/control" \
    "$build_setting && $command" 'dist/*') \
    >"$scratch/$name.log" 2>&1 || status=$?
  return "$status"
}
# reprotest_setting LOG: the one "build setting: ..." line that reprotest's build printed in LOG.
reprotest_setting() {
  local settings
  mapfile -t settings < <(grep -h '^build setting: ' "$1" || true)
  ((${#settings[@]} == 1)) || ci_fail "reprotest's build reported ${#settings[@]} settings, not 1"
  echo "${settings[0]}"
}
# expect_settings_differ CONTROL OTHER: the setting line OTHER (reprotest's build) differs from
# CONTROL (the control build's) in each thing reprotest varies, and shows the build as
# $builder on disorderfs.
expect_settings_differ() {
  local key first second
  for key in user umask tz locale host domain processors folder folder_fs home kernel date; do
    first=$(grep -o " $key=[^ ]*" <<<"$1" || true)
    second=$(grep -o " $key=[^ ]*" <<<"$2" || true)
    [[ -n $first && $first != "$second" ]] || ci_fail "reprotest's build did not differ from the control build in $key:$first,$second"
  done
  [[ $2 == *" user=$(id -u "$builder")($builder) "* ]] || ci_fail "reprotest's build did not run as $builder: $2"
  [[ $2 == *" folder_fs=fuse"* ]] || ci_fail "reprotest's build did not run on disorderfs: $2"
}
# expect_reproduced LOG: reprotest, whose log is LOG, said that the builds made the same bytes.
expect_reproduced() {
  grep -qx 'Reproduction successful' "$1" ||
    { tail -n 20 "$1"; ci_fail "reprotest did not say the reproduction was successful"; }
}
# expect_diffoscope_names OUTPUT FILE...: diffoscope's account OUTPUT names each FILE.
expect_diffoscope_names() {
  local output=$1 file
  shift
  for file in "$@"; do
    grep -q -F -- "$file" "$output" || ci_fail "reprotest failed, but diffoscope does not show $file"
  done
}

# A clean clone of this commit at $1.
clone_commit() {
  git clone --quiet --no-hardlinks . "$1"
  git -C "$1" checkout --quiet --detach "$(git rev-parse HEAD)"
}

# The control build: the packages' stage's dist/, which must hold this version's five packages
# and SHA256SUMS, no more and no fewer.
expected=$(printf '%s\n' SHA256SUMS "$(release_packages)" | LC_ALL=C sort)
expect_listing "dist/, the packages' stage's (run .ci/packages.sh first)" \
  "$(find dist -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | LC_ALL=C sort)" "$expected"
mkdir -p "$scratch/control/source-root"
cp -R dist "$scratch/control/source-root/dist"
control_setting=$(cat build-deb/ci-build-setting.txt) ||
  ci_fail "the packages' stage left no build-deb/ci-build-setting.txt: run .ci/packages.sh first"

clone_commit "$scratch/source"
commands=$(doc_commands docs/DEVELOPMENT.md packages | sed '$!s/$/ \&\&/' | tr '\n' ' ')
echo "== reprotest: $commands"
started=$SECONDS
reprotest_dist packages "$scratch/source" "DEB_BUILD_OPTIONS=nocheck $commands" ||
  { tail -n 60 "$scratch/packages.log"; ci_fail "reprotest: the packages differ between the builds"; }
# Its verdict, read in a log that says another:
sed 's/^Reproduction successful$/Reproduction unsuccessful/' "$scratch/packages.log" >"$scratch/unsaid.log"
planted "the verdict" "did not say the reproduction was successful" expect_reproduced "$scratch/unsaid.log"
expect_reproduced "$scratch/packages.log"
echo "   the same bytes, with diffoscope, of: $(tr '\n' ' ' <<<"$expected")($((SECONDS - started)) s)"
# The settings, first with one line too few and one too many, and with each key in turn the
# same as the control build's (so that a key the comparison leaves out is seen), with another
# user and on another file system.
sed '/^build setting: /d' "$scratch/packages.log" >"$scratch/no-setting.log"
planted "a setting line" "reported 0 settings, not 1" reprotest_setting "$scratch/no-setting.log"
sed '/^build setting: /p' "$scratch/packages.log" >"$scratch/two-settings.log"
planted "one setting line alone" "reported 2 settings, not 1" reprotest_setting "$scratch/two-settings.log"
setting=$(reprotest_setting "$scratch/packages.log")
printf '   %s\n' "$control_setting" "$setting"
# The value of the key $2 in the setting line $1.
value_of() {
  [[ " ${1#build setting:} " =~ \ $2=([^ ]*)\  ]] || ci_fail "no $2 in the setting line $1"
  echo "${BASH_REMATCH[1]}"
}
# planted_setting_row PROPERTY MESSAGE KEY VALUE: expect_settings_differ given reprotest's
# build's setting line with VALUE for KEY.
planted_setting_row() {
  local value line
  value=$(value_of "$setting" "$3")
  line="$setting "
  line=${line/" $3=$value "/" $3=$4 "}
  line=${line% }
  planted "$1" "$2" expect_settings_differ "$control_setting" "$line"
}
for key in user umask tz locale host domain processors folder folder_fs home kernel date; do
  control_value=$(value_of "$control_setting" "$key")
  planted_setting_row "another value of $key" "did not differ from the control build in $key:" "$key" "$control_value"
done
planted_setting_row "the user $builder" "did not run as $builder" user "65534(nobody)"
planted_setting_row "disorderfs" "did not run on disorderfs" folder_fs tmpfs
expect_settings_differ "$control_setting" "$setting"

echo "== reprotest given a planted fault: the Windows archive missing, a file with the build's host name added"
mkdir "$scratch/planted"
cp -R dist "$scratch/planted/packages"
rm "$scratch/planted/packages/orbigrid-$version-win64.zip"
if reprotest_dist planted "$scratch/planted" 'cp -R packages dist && hostname >dist/built-on'; then
  ci_fail "reprotest passed packages of which one is missing and one more file holds the host name"
fi
diffoscope_output=$scratch/store-planted/experiment-1.diffoscope.out
[[ -s $diffoscope_output ]] || { tail -n 40 "$scratch/planted.log"; ci_fail "reprotest failed, but left no account of diffoscope's"; }
for file in built-on "orbigrid-$version-win64.zip"; do
  grep -v -F "$file" "$diffoscope_output" >"$scratch/without-$file.out" || true
  planted "$file named" "diffoscope does not show $file" \
    expect_diffoscope_names "$scratch/without-$file.out" built-on "orbigrid-$version-win64.zip"
done
expect_diffoscope_names "$diffoscope_output" built-on "orbigrid-$version-win64.zip"
echo "   reprotest failed, and diffoscope names the missing archive and the planted file:"
grep -m 4 -e 'built-on' -e "win64.zip" "$diffoscope_output" | sed 's/^/     /'
