#!/usr/bin/env bash
# The developer's guide's cross build ("### Other processors"), as written, in one shell: on a
# fresh machine it installs what it needs, builds for 64-bit ARM, runs the tests under qemu-user
# and writes the add-on's model, which must be the exact one.
# Run alone from the clone's root: .ci/guide_cross_build.sh
source "$(dirname "$0")/lib.sh"

run_doc_commands docs/DEVELOPMENT.md cross-build || ci_fail "docs/DEVELOPMENT.md: the cross build failed"
grep -q '^ORBIGRID_QEMU:FILEPATH=/' build-arm64/CMakeCache.txt ||
  ci_fail "the guide's cross build found no emulator: $(grep '^ORBIGRID_QEMU' build-arm64/CMakeCache.txt)"
expect_model "the guide's cross build: build-arm64/addon/orbigrid/models/orbigrid.cmod" \
  <build-arm64/addon/orbigrid/models/orbigrid.cmod
echo "   the guide's arm64 build passed its tests under $(sed -n 's/^ORBIGRID_QEMU:FILEPATH=//p' build-arm64/CMakeCache.txt) and wrote the exact model"
