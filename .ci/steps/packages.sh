# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The packages, made by HACKING.md's commands as another account, roster-builder, in a
# clone of its own: the very bytes of the release, which root made in a clone of its
# own; the release's Windows ZIP, the windows step's tested build. Then the Debian
# package installed, the source archive's tests run on it by autopkgtest (debian/tests,
# the null runner), and the package removed again.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake g++ libgtest-dev dpkg-dev debhelper rpm autopkgtest g++-mingw-w64-x86-64 g++-aarch64-linux-gnu g++-arm-linux-gnueabihf \
  g++-i686-linux-gnu libc6-dev:arm64 libc6-dev:armhf libc6-dev:i386
needs_root

step() {
  echo "the packages made by HACKING's commands as another account, in a clone of its own: the release's very bytes;"
  echo "the release's ZIP is the one the zip step made of the windows step's build; the Debian package installed and removed"
  local other=$work/other v arch package
  mkdir -p "$other" && git clone -q . "$other/roster"
  chown -R roster-builder: "$other"
  chmod 755 "$scratch" "$work" "$other"
  local command as=(setpriv --reuid=roster-builder --regid=roster-builder --init-groups env HOME="$other")
  for command in "$(chained HACKING.md changelog) && $(chained HACKING.md deb) && $(chained HACKING.md rpm)" \
    "$(chained HACKING.md windows) && $(chained HACKING.md zip)" "$(chained HACKING.md archives)"; do
    build_logged "the packages' build as roster-builder" "${as[@]}" bash -c "cd '$other/roster' && $command"
  done
  v=$(project_version)
  for package in "roster_${v}_$(dpkg --print-architecture).deb" "roster/rpm/RPMS/$(uname -m)/roster-$v-1.$(uname -m).rpm" \
    "roster/build-windows/roster-$v-win64.zip"; do
    cmp "release/${package##*/}" "$other/$package" || fail "the release's ${package##*/} differs from roster-builder's"
    echo "the release's, as roster-builder made it: ${package##*/}"
  done
  for arch in x86_64 aarch64 armhf i686; do
    package=roster-$v-linux-$arch.tar.gz
    cmp "release/$package" "$other/roster/linux/$package" || fail "the release's $package differs from roster-builder's"
    echo "the release's, as roster-builder made it: $package"
  done
  cmp "release/roster-$v-win64.zip" "build-windows/roster-$v-win64.zip" ||
    fail "the release's ZIP is not the one made of the Windows build that the windows step tested"
  echo "the release's, as the zip step made it of the windows step's build: roster-$v-win64.zip"
  pushd "$other/roster" > /dev/null
  with_packages_locked run_shown HACKING.md deb-install
  lists_ann roster
  [ -f /usr/share/man/man1/roster.1.gz ] || fail "the package installed no manual page"
  # The package installed is the release's, the same bytes (above): autopkgtest tests it
  # as it is installed (-B), and makes no package of its own.
  echo "the release's source archive, its tests run by autopkgtest on the release's .deb, installed"
  mkdir -p "$work/source" && tar xzf "$checkout/release/roster-$v.tar.gz" -C "$work/source"
  with_packages_locked autopkgtest -B --output-dir "$work/autopkgtest" "$work/source/roster-$v/" -- null > "$work/autopkgtest.log" 2>&1 ||
    { tail -60 "$work/autopkgtest.log"; fail "autopkgtest failed"; }
  grep -E '^[0-9]+% tests passed|^command1 +PASS' "$work/autopkgtest.log"
  with_packages_locked run_shown HACKING.md deb-remove
  [ ! -e /usr/bin/roster ] || fail "apt-get remove left /usr/bin/roster behind"
  popd > /dev/null
}
