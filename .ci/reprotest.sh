#!/usr/bin/env bash
# The packages are the same bytes from every build of the same commit: reprotest runs the
# developer's guide's commands that make them twice, in two copies of a clean clone, the second
# built otherwise in every way reprotest knows (as another, unprivileged user, at another path
# on disorderfs, 480-odd days later, on another number of processors, with another umask, time
# zone, locale, host and domain name, HOME, PATH and kernel name), and compares every file of
# dist/ with diffoscope. Each build's shell first prints its setting ("build setting: ..."),
# and the two lines must differ in each of those. Then reprotest is given a planted fault, a
# package that stores the name of the host it was built on, and must fail with diffoscope's
# account of it. The Debian package is built with DEB_BUILD_OPTIONS=nocheck here: its tests
# run in the packages' stage and in sbuild.
# Run alone, as root, from the clone's root: .ci/reprotest.sh
source "$(dirname "$0")/lib.sh"

ci_install reprotest diffoscope-minimal disorderfs faketime locales-all sudo passwd git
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

# The builds' own report of their setting, before the commands.
# shellcheck disable=SC2016 # expanded by the build's shell
report_setting='echo "build setting: user=$(id -u)($(id -un)) umask=$(umask) tz=${TZ:-unset} locale=${LC_ALL:-unset} host=$(hostname) domain=$(domainname) processors=$(nproc) folder=$PWD folder_fs=$(stat -f -c %T .) home=$HOME kernel=$(uname -r)/$(uname -m) date=$(date -u +%F)"'
# reprotest_dist NAME SOURCE COMMAND [MIN_CPUS]: reprotest over COMMAND in a copy of the clone
# SOURCE, with every variation, the first build on MIN_CPUS processors (half of them if not
# given), its log in $scratch/NAME.log and its status returned.
reprotest_dist() {
  local name=$1 source=$2 command=$3 min_cpus=${4:-$(((jobs + 1) / 2))} status=0
  (cd "$source" && PATH=$scratch/bin:$PATH reprotest --store-dir="$scratch/store-$name" \
    --vary=user_group.available+=$builder:$builder --vary=domain_host.use_sudo=1 \
    --min-cpus="$min_cpus" "$report_setting && $command" 'dist/*') \
    >"$scratch/$name.log" 2>&1 || status=$?
  return "$status"
}
# A clean clone of this commit at $1.
clone_commit() {
  git clone --quiet --no-hardlinks . "$1"
  git -C "$1" checkout --quiet --detach "$(git rev-parse HEAD)"
}

clone_commit "$scratch/source"
commands=$(doc_commands docs/DEVELOPMENT.md packages | sed '$!s/$/ \&\&/' | tr '\n' ' ')
echo "== reprotest: $commands"
started=$SECONDS
reprotest_dist packages "$scratch/source" "DEB_BUILD_OPTIONS=nocheck $commands" ||
  { tail -n 60 "$scratch/packages.log"; ci_fail "reprotest: the packages differ between the builds"; }
grep -qx 'Reproduction successful' "$scratch/packages.log" ||
  { tail -n 20 "$scratch/packages.log"; ci_fail "reprotest did not say the reproduction was successful"; }
echo "   the same bytes: $(cd "$scratch/store-packages/control/source-root/dist" && echo *) ($((SECONDS - started)) s)"
mapfile -t settings < <(grep -h '^build setting: ' "$scratch/packages.log")
((${#settings[@]} == 2)) || ci_fail "reprotest's builds reported ${#settings[@]} settings, not 2"
printf '   %s\n' "${settings[@]}"
for key in user umask tz locale host domain processors folder folder_fs home kernel date; do
  first=$(grep -o " $key=[^ ]*" <<<"${settings[0]}")
  second=$(grep -o " $key=[^ ]*" <<<"${settings[1]}")
  [[ -n $first && $first != "$second" ]] || ci_fail "reprotest's two builds did not differ in $key:$first,$second"
done
[[ ${settings[1]} == *" user=$(id -u "$builder")($builder) "* && ${settings[1]} == *" folder_fs=fuse"* ]] ||
  ci_fail "the second build did not run as $builder on disorderfs: ${settings[1]}"

echo "== reprotest given a planted fault: a package that stores the name of its build's host"
clone_commit "$scratch/planted"
printf '\nexecute_after_dh_auto_install:\n\thostname >debian/orbigrid/usr/share/doc/orbigrid/built-on\n' \
  >>"$scratch/planted/packaging/debian/rules"
GIT_AUTHOR_DATE=2026-12-24T12:00:00Z GIT_COMMITTER_DATE=2026-12-24T12:00:00Z git -C "$scratch/planted" -c user.name=CI \
  -c user.email=ci@localhost commit --quiet --all --message "A planted fault"
if reprotest_dist planted "$scratch/planted" 'DEB_BUILD_OPTIONS=nocheck packaging/make-debian-package' "$jobs"; then
  ci_fail "reprotest passed packages that store their build's host name"
fi
grep -q 'built-on' "$scratch/store-planted/experiment-1.diffoscope.out" ||
  { tail -n 40 "$scratch/planted.log"; ci_fail "reprotest failed, but diffoscope does not show the planted difference"; }
echo "   reprotest failed, and diffoscope shows the planted file:"
grep -m 3 'built-on' "$scratch/store-planted/experiment-1.diffoscope.out" | sed 's/^/     /'
