# shellcheck shell=bash
# Each package built as root and as another account, roster-builder, each in a clone of
# its own: the same bytes.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake g++ libgtest-dev dpkg-dev debhelper rpm g++-mingw-w64-x86-64
needs_root

# The Debian package, the RPM and the Windows ZIP, made as HACKING.md shows in the clone
# $1 (the Debian package into the folder above it), as the account $2 when one is given.
package_all() {
  local as=() command
  [ -z "${2:-}" ] || as=(setpriv --reuid="$2" --regid="$2" --init-groups env HOME="$(dirname "$1")")
  for command in "$(chained HACKING.md changelog) && $(chained HACKING.md deb) && $(chained HACKING.md rpm)" \
    "$(chained HACKING.md windows) && $(chained HACKING.md zip)"; do
    build_logged "the packages' build${2:+ as $2}" "${as[@]}" bash -c "cd '$1' && $command"
  done
}

step() {
  echo "each package built as root and as another user, each in a clone of its own: the same bytes"
  local mine=$work/mine other=$work/other v package
  mkdir -p "$mine" "$other"
  git clone -q . "$mine/roster" && git clone -q . "$other/roster"
  chown -R roster-builder: "$other"
  chmod 755 "$scratch" "$work" "$other"
  package_all "$mine/roster"
  package_all "$other/roster" roster-builder
  v=$(cd "$mine/roster" && project_version)
  for package in "roster_${v}_$(dpkg --print-architecture).deb" "roster/rpm/RPMS/$(uname -m)/roster-$v-1.$(uname -m).rpm" \
    "roster/build-windows/roster-$v-win64.zip"; do
    cmp "$mine/$package" "$other/$package" || fail "$package differs when roster-builder builds it"
    echo "the same bytes as roster-builder's: $package"
  done
}
