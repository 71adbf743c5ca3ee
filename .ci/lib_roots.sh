# shellcheck shell=bash disable=SC2154 # jobs, version and the other facts: lib.sh sets them first
# Sourced, after lib.sh, by the stages that make or take pristine Debian roots: this machine's
# mirror, the release's options for mmdebstrap, and the cache of roots.

# This machine's Debian mirror: the first of its apt sources that is not the security archive.
debian_mirror() {
  local mirror
  mirror=$(
    {
      cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs:[[:space:]]*//p' | tr ' ' '\n'
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:/) { print $i; break } }'
    } | awk '$0 != "" && !/security/ { print; exit }'
  ) || true
  [[ -n $mirror ]] || ci_fail "no Debian mirror among this machine's apt sources"
  echo "$mirror"
}

# mmdebstrap's options for the release $1, one a line: unstable's Release file is not always
# renewed before it expires, so apt there (in the root, and in every build in it) does not
# check that.
release_apt_options() {
  [[ $1 != unstable && $1 != sid ]] || echo "--aptopt=Acquire::Check-Valid-Until \"false\""
}

# Prints the path of a gzipped tarball of a pristine Debian root of the release $1, made with
# mmdebstrap from this machine's mirror once a day, under /var/tmp/orbigrid-roots (or the folder
# ORBIGRID_ROOTS names): by default the buildd variant (build-essential and apt, nothing else)
# that sbuild and autopkgtest start from, with apt-utils, without which sbuild's cross build
# copies this machine's apt solver into the root, where a later release's apt library cannot run
# it; with $2 = minbase, the smallest system apt works in, which piuparts starts from (in a
# buildd root, installing a package leaves a debconf folder behind that piuparts counts against
# it). A tarball becomes the cached one only once mmdebstrap has succeeded and it holds a whole
# root: a failed or broken one would fail every stage that takes it for a day.
pristine_root() {
  local release=$1 variant=${2:-buildd}
  local tarball=${ORBIGRID_ROOTS:-/var/tmp/orbigrid-roots}/$1-$variant.tar.gz options includes=() listing
  [[ $variant != buildd ]] || includes=(--include=apt-utils)
  # mmdebstrap takes the format from the name's ending: the one being made ends alike.
  local making=${tarball%.tar.gz}.new.tar.gz
  if [[ ! -s $tarball || -n $(find "$tarball" -mmin +1440) ]]; then
    install_missing mmdebstrap uidmap
    mkdir -p "${tarball%/*}"
    mapfile -t options < <(release_apt_options "$release")
    rm -rf "$making"
    mmdebstrap --quiet --variant="$variant" "${includes[@]}" --skip=output/mknod "${options[@]}" \
      "$release" "$making" "$(debian_mirror)" >&2
    listing=$(tar -tzf "$making" 2>/dev/null) || listing=""
    grep -qx './etc/passwd' <<<"$listing" ||
      { rm -f "$making"; ci_fail "mmdebstrap made $making, which is not a whole Debian root"; }
    rm -rf "$tarball"
    mv "$making" "$tarball"
  fi
  echo "$tarball"
}
