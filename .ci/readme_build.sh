#!/usr/bin/env bash
# The README's first command, as a new user runs it on a fresh machine (it installs what it
# needs): it must write the exact model into the current folder. Then the add-on that build
# assembles, as built and as installed with the README's command, and that a change to the
# program writes the add-on's model again, so that it never carries an older program's model;
# and that build links as the platform links (dynamically). Then the README's other commands,
# as a person runs them after the first, in order and in one shell: the preview draws the
# README's picture, the add-on and the programs install where the README says (and are taken
# away again).
# Run alone from the clone's root: .ci/readme_build.sh
source "$(dirname "$0")/lib.sh"
source .ci/lib_packages.sh

readme_build_command=$(doc_commands README.md build)
echo "== README build command: $readme_build_command"
bash -c "$readme_build_command"
expect_model "the README's build: orbigrid.cmod" <orbigrid.cmod
rm orbigrid.cmod
install_missing file
[[ $(file --brief build/orbigrid) == *"dynamically linked"* ]] ||
  ci_fail "the README's build did not link as the platform links: $(file --brief build/orbigrid)"

echo "== The add-on from the README's build command, as built and as installed"
addon=build/addon/orbigrid
expect_listing "$addon, after the build" "$(find "$addon" -mindepth 1 \( -type d -printf '%P/\n' -o -printf '%P\n' \) |
  LC_ALL=C sort)" "$(addon_files | with_folders "")"
cmp addon/orbigrid.ssc "$addon/orbigrid.ssc"
expect_model "the add-on's model, as built" <"$addon/models/orbigrid.cmod"
extras=$(mktemp -d)
cmake --install build --component addon --prefix "$extras" >/dev/null
[[ $(ls -A "$extras") == orbigrid ]] ||
  ci_fail "cmake --install --component addon installed: $(ls -A "$extras")"
diff -r "$addon" "$extras/orbigrid"
rm -r "$extras"

echo "== The README's other commands, in order, in one shell, after its build command"
./build/orbigrid
for name in preview addon install; do
  doc_commands README.md "$name"
done >build/readme-commands.sh
cat build/readme-commands.sh
bash -e build/readme-commands.sh >/dev/null
cmp orbigrid.svg docs/orbigrid.svg
rm orbigrid.cmod orbigrid.svg
diff -r "$addon" /usr/share/celestia/extras/orbigrid
install_missing man-db
{ [[ $(command -v orbigrid) == /usr/local/bin/orbigrid ]] && man -w orbigrid | grep -q '^/usr/local/'; } ||
  ci_fail "after the README's install: orbigrid is $(command -v orbigrid), its page $(man -w orbigrid)"
# Taken away again, so that the packages' stages find only what they install.
xargs rm <build/install_manifest.txt
rm -r /usr/share/celestia/extras/orbigrid

echo "== A change to the program writes the add-on's model again"
touch src/main.cpp
cmake --build build -j "$jobs" >/dev/null
[[ $addon/models/orbigrid.cmod -nt src/main.cpp ]] ||
  ci_fail "$addon/models/orbigrid.cmod was not written again after src/main.cpp changed"
