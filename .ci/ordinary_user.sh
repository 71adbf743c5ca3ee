#!/usr/bin/env bash
# The tests as an ordinary user, as a developer without root runs them: a user made with
# useradd builds a copy of the sources that it owns, warnings as errors, and runs every test
# but the exhaustive one. Root passes every permission check and may install any seccomp
# filter; this user meets the permission cases as itself and installs the close supervisor's
# filter under no_new_privs. Every case can run: a skip fails the stage.
# Run alone, as root, after the README's test command (which installs what it needs):
# .ci/ordinary_user.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_reports.sh

install_missing cmake g++ libgtest-dev git passwd
user=orbigrid-tester
id -u "$user" >/dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$user"
copy=$(mktemp -d)
trap 'rm -r "$copy" && userdel "$user"' EXIT
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy"
chown -R "$user": "$copy"
as_user() {
  (cd "$copy" && runuser -u "$user" -- "$@")
}
echo "== As $user (uid $(id -u "$user")), in $copy"
as_user cmake -S . -B build -DORBIGRID_TESTS=ON >"$copy/configure.log" ||
  { cat "$copy/configure.log"; exit 1; }
as_user cmake --build build -j "$jobs" >"$copy/build.log" 2>&1 || { cat "$copy/build.log"; exit 1; }
report=$(ctest_report "$copy/build")
as_user ctest --test-dir build -LE exhaustive --no-tests=error --output-on-failure -j "$jobs" \
  --output-junit "$report" >"$copy/test.log" 2>&1 || { cat "$copy/test.log"; exit 1; }
tail -n 3 "$copy/test.log"
expect_all_tests_ran "as $user" "$copy/build"
expect_no_skips "$report"
expect_setting "as $user" "$report" \
  "user=$(id -u "$user")($user)" "folder=$copy/build*"
