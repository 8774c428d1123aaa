# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The source archive built as Debian builds it: with a distribution's own debian/
# (.ci/foreign) and Debian's default flags, and with its own debian/, unpatched, and
# every hardening option; every test run, and blhc content with the log. Its own
# debian/ is whole: dpkg-source -b makes the source package of the unpacked archive,
# with nothing run first, and lintian has not a tag to give it.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}" debhelper blhc

# The version of the source archive, followed by the Debian revision 1, as a
# distribution's packaging has it in the changelog that .ci/foreign/debian leaves out.
foreign_changelog() {
  printf 'roster (%s-1) unstable; urgency=medium\n\n  * Packaged by a distribution.\n\n' "$(project_version)"
  printf ' -- A Packager <packager@example.net>  Thu, 01 Jan 2026 00:00:00 +0000\n'
}

# Builds the source archive with dpkg-buildpackage, in another locale and with CI set,
# every test run: $1 names the build; $2 is its packaging, the archive's own debian/
# (ours), unpatched, or a distribution's own in its place (foreign, .ci/foreign/debian);
# $3 is DEB_BUILD_MAINT_OPTIONS, empty for Debian's defaults; blhc is run with the
# arguments after it on the log.
debian_build() {
  local name=$1 packaging=$2 options=$3 v distro
  shift 3
  v=$(project_version)
  distro=$work/distro-$name
  rm -rf "$distro" && mkdir -p "$distro/tmp" && tar xzf "$archive" -C "$distro"
  if [ "$packaging" = foreign ]; then
    rm -rf "$distro/roster-$v/debian" && cp -R .ci/foreign/debian "$distro/roster-$v/debian"
    foreign_changelog > "$distro/roster-$v/debian/changelog"
  else
    (cd "$distro" && dpkg-source -b "roster-$v") > "$distro/source.log" 2>&1 || { cat "$distro/source.log"; fail "dpkg-source -b failed on the unpacked archive"; }
    lintian --pedantic -I -E "$distro/roster_$v.dsc" > "$distro/lintian.log" 2>&1
    ! grep -E '^[EWIPXCO]: ' "$distro/lintian.log" || fail "lintian has the tags above for the source package of the archive"
    echo "the unpacked archive's source package, by dpkg-source -b with nothing run first: lintian has not a tag for it"
  fi
  (cd "$distro/roster-$v" && echo "DEB_BUILD_OPTIONS=$parallel" &&
    DEB_BUILD_OPTIONS=$parallel ROSTER_SOURCES_CHECKED=$(checked_by_gcc) DEB_BUILD_MAINT_OPTIONS="$options" CI=true LC_ALL=et_EE.UTF-8 TMPDIR="$distro/tmp" dpkg-buildpackage -us -uc -b) > "$distro/build.log" 2>&1 ||
    { tail -150 "$distro/build.log"; fail "dpkg-buildpackage ($name) failed"; }
  warning_free "$distro/build.log"
  grep -E '^[0-9]+% tests passed' "$distro/build.log"
  cat "$distro/roster-$v"/obj-*/Testing/Temporary/LastTest.log > "$distro/tests.log"
  grep -E '^hardening checked: ' "$distro/tests.log" || fail "the Debian build ($name) did not check the hardening"
  if [ "$packaging" = foreign ]; then
    [ "$(grep -c "^skipped: debian/ is a distribution's own" "$distro/tests.log")" = 2 ] ||
      fail "the tests of roster's own packages did not both skip under a distribution's debian/ ($name)"
  else
    skipped_as_checked "$distro/tests.log" "$name"
  fi
  blhc "$@" "$distro/build.log" || fail "blhc found the builder's flags missing ($name)"
}

step() {
  echo "the source archive built as Debian builds it: with a distribution's own debian/ (.ci/foreign) and Debian's"
  echo "default flags, and with its own debian/, unpatched, and every hardening option"
  debian_build foreign foreign ""
  debian_build hardened ours hardening=+all --all
}
