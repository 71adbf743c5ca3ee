#!/usr/bin/env bash
# Runs a command in a pristine Debian system of another release (trixie, unstable), as CI runs
# its stages on this machine: the toolchains of the release that users and packagers run now,
# and of the one that comes next. The root is made once with mmdebstrap (--variant=apt, the
# smallest system apt works in, so that each stage must install what it uses) from this
# machine's own Debian mirror, under /var/tmp/orbigrid-roots/RELEASE (ORBIGRID_ROOTS names
# another folder), with a clean clone of this checkout's commit in /root/orbigrid; a root whose
# clone is of another commit, or --new, makes it anew. The command runs there as root in a mount
# namespace whose root is the new system (pivot_root, not chroot: the kernel gives no user
# namespace to a chrooted process, and a stage may make one, as on a machine), with its own
# /proc, /tmp and /run; the network is this machine's, for apt. With no command, a shell.
# Run alone from the clone's root, as root:
#   .ci/debian_root.sh [--new] RELEASE [command...]   e.g. .ci/debian_root.sh unstable .ci/readme_build.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_roots.sh

new=""
[[ ${1:-} != --new ]] || { new=1; shift; }
(($#)) || ci_fail "usage: .ci/debian_root.sh [--new] RELEASE [command...]"
release=$1
shift
[[ $release =~ ^[a-z]+$ ]] || ci_fail "not a Debian release: $release"
(($#)) || set -- bash

roots=${ORBIGRID_ROOTS:-/var/tmp/orbigrid-roots}
root=$roots/$release
commit=$(git rev-parse HEAD)
if [[ -z $new && -e $root/.orbigrid-root && $(cat "$root/.orbigrid-root") != "$commit" ]]; then
  echo "== $root holds a clone of another commit: made anew"
  new=1
fi

if [[ -n $new || ! -e $root/.orbigrid-root ]]; then
  install_missing mmdebstrap git
  mirror=$(debian_mirror)
  echo "== Making a pristine Debian $release root in $root from $mirror"
  rm -rf "$root" "$root.new"
  mkdir -p "$roots"
  mapfile -t options < <(release_apt_options "$release")
  mmdebstrap --quiet --variant=apt --components=main "${options[@]}" "$release" "$root.new" "$mirror"
  git clone --quiet --no-hardlinks . "$root.new/root/orbigrid"
  git -C "$root.new/root/orbigrid" checkout --quiet --detach "$commit"
  mkdir -p "$root.new/.oldroot"
  echo "$commit" >"$root.new/.orbigrid-root"
  mv "$root.new" "$root"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A stage that finds its packages uninstallable in the release writes why into the file that
# CI_DISTRIBUTION_FAULT names (see install_missing): the host's file is bound to one inside.
fault_file=""
[[ -z ${CI_DISTRIBUTION_FAULT:-} ]] || fault_file=$(realpath "$CI_DISTRIBUTION_FAULT")

# The builds that the command configures in the root's clone treat warnings as errors, as
# .ci/stage asks of the builds in this one.
started=$(mktemp)
trap 'rm -f "$started"' EXIT
status=0
# shellcheck disable=SC2016 # expanded by the inner shells
unshare --mount --pid --fork --propagation private -- bash -euo pipefail -c '
  root=$1 fault_file=$2 release=$3
  shift 3
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mount -t tmpfs -o mode=755 tmpfs "$root/run"
  inner_fault=""
  if [[ -n $fault_file ]]; then
    inner_fault=/run/orbigrid-distribution-fault
    touch "$root$inner_fault"
    mount --bind "$fault_file" "$root$inner_fault"
  fi
  cd "$root"
  pivot_root . .oldroot
  exec chroot . /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root TERM="${TERM:-dumb}" CI="${CI:-}" ORBIGRID_DEBIAN_RELEASE="$release" \
    CI_DISTRIBUTION_FAULT="$inner_fault" \
    /bin/bash -euc "chroot /.oldroot umount -l / && cd /root/orbigrid && exec \"\$@\"" debian_root "$@"
' debian_root "$root" "$fault_file" "$release" "$@" || status=$?
((status)) || expect_warnings_as_errors "$root/root/orbigrid" "$started"
exit "$status"
