# shellcheck shell=bash
# The Debian package and the RPM, as HACKING.md makes them, in a clone; the Debian
# package installed and removed again, where the run is root.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake g++ libgtest-dev dpkg-dev debhelper rpm

step() {
  echo "the Debian package and the RPM, in a clone; the Debian package installed and removed again"
  git clone -q . "$work/roster"
  pushd "$work/roster" > /dev/null
  run_shown HACKING.md changelog
  run_shown HACKING.md deb
  warning_free
  run_shown HACKING.md rpm
  warning_free
  ls ../roster_*.deb rpm/RPMS/*/roster-*.rpm
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipped installing the package: that needs root"
    popd > /dev/null
    return
  fi
  with_packages_locked run_shown HACKING.md deb-install
  lists_ann roster
  [ -f /usr/share/man/man1/roster.1.gz ] || fail "the package installed no manual page"
  with_packages_locked run_shown HACKING.md deb-remove
  [ ! -e /usr/bin/roster ] || fail "apt-get remove left /usr/bin/roster behind"
  popd > /dev/null
}
