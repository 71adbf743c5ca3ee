#!/usr/bin/env bash
# The README build's tests, as root, with the clone on disorderfs, the FUSE file system that
# Debian's reprotest builds on. Mounted without allow_other, it refuses every other user,
# user 65534 too, whatever the mode bits say, as NFS with root squashing and other mounts
# may: the permission cases must find out by asking the system as that user, and run a copy
# of the program from the temporary folder. The disorderfs view is mounted over the clone's
# own path in a mount namespace, so that the README build's absolute paths lead into it and
# nothing is built again. Every case can run there: a skip fails the stage.
# Run alone, as root, after the README's test command: .ci/disorderfs.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

[[ -x build/tests/orbigrid_program_tests ]] ||
  ci_fail "no test build in build/: run the README's test command first"
install_missing disorderfs mount
configure_with_git build
report=$(ctest_report build)
rm -f "$report"
beneath=$(mktemp -d)
trap 'rmdir "$beneath"' EXIT
export clone=$PWD beneath jobs report
# shellcheck disable=SC2016 # the inner shell expands them
unshare -m bash -euo pipefail -c '
  mount --bind "$clone" "$beneath"
  disorderfs --quiet -o nonempty "$beneath" "$clone" >/dev/null
  trap "cd / && fusermount -u \"\$clone\"" EXIT
  cd "$clone"
  [[ $(findmnt --noheadings --output FSTYPE --mountpoint "$clone") == fuse.disorderfs ]]
  # The setting under test: user 65534 cannot run the build, although its mode bits let it.
  if setpriv --reuid=65534 --regid=65534 --clear-groups test -x build/orbigrid; then
    echo "user 65534 can run build/orbigrid on disorderfs: this is not the setting under test" >&2
    exit 1
  fi
  ctest --test-dir build -LE exhaustive --no-tests=error --output-on-failure -j "$jobs" \
    --output-junit "$report" >disorderfs.log 2>&1 || { cat disorderfs.log; exit 1; }
'
tail -n 3 disorderfs.log
expect_all_tests_ran "on disorderfs" build
expect_no_skips "$report"
expect_setting "on disorderfs, as root" "$report" "folder=$PWD/build*" \
  folder_fs=fuse 'user=0(root)'
rm disorderfs.log
