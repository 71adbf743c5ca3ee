# shellcheck shell=bash
# Sourced by the scripts beside it that make the packages: the shell settings, the source
# tree's root as the current folder, and the install of what a build needs.
set -euo pipefail
# A command that fails inside $( ) stops the script too.
shopt -s inherit_errexit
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

# Whether the Debian package $1 is installed, or provided by one that is (qemu-user-static is
# such a virtual package on unstable).
package_installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed' ||
    dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null | awk -F'\t' -v wanted="$1" '
      $1 == "install ok installed" {
        n = split($2, provided, /, */)
        for (i = 1; i <= n; i++) { sub(/ .*/, "", provided[i]); if (provided[i] == wanted) found = 1 } }
      END { exit !found }'
}

# Installs the Debian packages named that are not installed yet, so that a fresh Debian machine
# needs nothing beforehand; CI's stages install what they need with it too. Not as root, it
# names what is missing and stops; with all of them installed, it does nothing and needs no
# root. apt-get update runs first, at most once an hour (a run of CI installs many times).
# Where a package of unstable cannot be installed for the moment (ORBIGRID_DEBIAN_RELEASE, which
# CI's Debian roots set, is unstable), the release's own passing fault, it stops with status 75
# and apt-get's reason, written into the file CI_DISTRIBUTION_FAULT if it names one.
install_missing() {
  local missing=() package output reason updated=/tmp/orbigrid-apt-updated
  for package in "$@"; do
    package_installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if ((EUID != 0)); then
    echo "${0##*/}: install these first (as root): apt-get install ${missing[*]}" >&2
    exit 1
  fi
  if [[ -z $(find "$updated" -mmin -60 2>/dev/null) ]]; then
    apt-get -o DPkg::Lock::Timeout=900 update -qq
    touch "$updated"
  fi
  if ! output=$(DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" 2>&1); then
    echo "$output" >&2
    reason=$(awk '/ : (Pre-)?Depends: .*(not installable|not going to be installed)/ {
        for (i = 1; i <= NF; i++) if ($i ~ /Depends:$/) { print $1 " (its " $(i + 1) " cannot be installed)"; exit } }
      /is not installable/ { sub(/^ +/, ""); print; exit }' <<<"$output")
    if [[ ${ORBIGRID_DEBIAN_RELEASE:-} =~ ^(unstable|sid)$ && -n $reason ]]; then
      echo "unstable's fault: $reason" | tee -a "${CI_DISTRIBUTION_FAULT:-/dev/null}" >&2
      exit 75
    fi
    echo "${0##*/}: apt-get install ${missing[*]} failed" >&2
    exit 1
  fi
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
