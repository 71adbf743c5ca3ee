# shellcheck shell=bash
# Sourced by the scripts beside it that make the packages: the shell settings, the source
# tree's root as the current folder, and the install of what a build needs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The submission to Celestia's add-on repository, which dist makes when the environment gives
# ORBIGRID_CELESTIA_CATEGORY (a first submission) or ORBIGRID_CELESTIA_ADDON_ID (a later one):
# both passed to the build's configure step, empty where unset, so that a build folder keeps
# neither from an earlier run; with either, the tools that draw the cover are installed.
# shellcheck disable=SC2034 # used by the scripts that source this
celestia_settings=("-DORBIGRID_CELESTIA_CATEGORY=${ORBIGRID_CELESTIA_CATEGORY:-}"
  "-DORBIGRID_CELESTIA_ADDON_ID=${ORBIGRID_CELESTIA_ADDON_ID:-}")
celestia_tools=()
if [[ -n ${ORBIGRID_CELESTIA_CATEGORY:-}${ORBIGRID_CELESTIA_ADDON_ID:-} ]]; then
  # shellcheck disable=SC2034 # used by the scripts that source this
  celestia_tools=(librsvg2-bin netpbm libjpeg-turbo-progs)
fi

# Installs the Debian packages named that are not installed yet (one apt-get update first), so
# that a fresh Debian machine needs nothing beforehand. Not as root, it names what is missing
# and stops; with all of them installed, it does nothing and needs no root.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if ((EUID != 0)); then
    echo "${0##*/}: install these first (as root): apt-get install ${missing[*]}" >&2
    exit 1
  fi
  apt-get -o DPkg::Lock::Timeout=900 update
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y "${missing[@]}"
}

# The Debian source tree of the tarball $1 in the new folder $2: the tarball beside it as the
# upstream one, orbigrid_<version>.orig.tar.gz, unpacked, with its packaging/debian/ as
# debian/. Prints the tree's path.
debian_source_tree() {
  local tarball=$1 folder=$2 version
  version=$(sed -n 's/^project(orbigrid VERSION \([0-9.]*\) .*$/\1/p' CMakeLists.txt)
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$tarball" "$folder/orbigrid_$version.orig.tar.gz"
  tar -xzf "$tarball" -C "$folder"
  cp -R "$folder/orbigrid-$version/packaging/debian" "$folder/orbigrid-$version/debian"
  echo "$folder/orbigrid-$version"
}
