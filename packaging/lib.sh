# shellcheck shell=bash
# Sourced by the scripts beside it that make the packages: the shell settings, the source
# tree's root as the current folder, and the install of what a build needs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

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

# Lintian's verdict on the package or .changes $1: it fails on any tag it shows, of every
# severity, pedantic, informational and experimental ones too.
lintian_says_nothing() {
  lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$1"
}
