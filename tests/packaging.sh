# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the package tests share, sourced by them: a scratch folder, failing with a
# message, skipping where a tool is missing or where the packaging is a distribution's
# own, and making a package from the sources in $source.

export LC_ALL=C.UTF-8  # sort, grep and the tools' messages the same in every locale
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Skips the test (status 77) unless every tool after $1 is installed ($1 names the Debian
# packages that have them), and when the tests run against another build: a package is
# made here from the sources, which that build changes nothing in.
needs() {
  local packages=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (Debian: $packages)"; exit 77; }
  done
  if [ -n "${ROSTER_UNDER_TEST:-}" ]; then
    echo "skipped: the package is made from the sources, not from the build under test ($ROSTER_UNDER_TEST)"
    exit 77
  fi
}

# Skips the test unless debian/ is roster's own, which is native. A distribution that
# packages roster brings its own debian/ in its place, which is never native: that
# packaging is the distribution's to test, and roster's is not there to be tested.
debian_is_rosters() {
  local format
  format=$(cat "${source:?}/debian/source/format" 2> /dev/null) || format="1.0, as no debian/source/format says otherwise"
  if [ "$format" != "3.0 (native)" ]; then
    echo "skipped: debian/ is a distribution's own, of source format $format, not roster's, which is 3.0 (native)"
    exit 77
  fi
}

# Skips the test where ROSTER_SOURCES_CHECKED says what has already made and checked the
# packages from these sources on this system: a package is made from the sources alone,
# so another build of the same sources, such as a distribution's, would make the same.
checked_elsewhere() {
  if [ -n "${ROSTER_SOURCES_CHECKED:-}" ]; then
    echo "skipped: the packages are made from the sources, which $ROSTER_SOURCES_CHECKED made and checked on this system"
    exit 77
  fi
}

# Copies into the scratch folder $1 what the packages are made from, CHANGELOG.md
# headed with the release of project()'s version, today, while work goes on under
# "## Unreleased".
copy_sources() {
  local version
  mkdir -p "$work/$1"
  cp -R "${source:?}/CMakeLists.txt" "$source/CHANGELOG.md" "$source/LICENSE" "$source/README.md" "$source/src" \
    "$source/man" "$source/package" "$source/debian" "$work/$1/"
  rm -f "$work/$1/debian/changelog"
  [ -z "$(cmake -D FACT=released -P "$source/package/version.cmake")" ] || return 0
  version=$(cmake -D FACT=version -P "$source/package/version.cmake")
  sed -i "0,/^## .*\$/s//## $version ($(date -u +%F))/" "$work/$1/CHANGELOG.md"
  echo "packaged from a copy whose CHANGELOG.md is headed \"$(cmake -D FACT=newest -P "$work/$1/package/version.cmake")\""
}

# Packs the libraries that the packaging tools of this system derive from the program
# $1, as Debian's Depends: what dpkg-shlibdeps makes of it, empty where it is missing.
derived_depends() {
  command -v dpkg-shlibdeps > /dev/null || return 0
  mkdir -p "$work/shlibs/debian"
  printf 'Source: roster\n\nPackage: roster\nArchitecture: any\n' > "$work/shlibs/debian/control"
  (cd "$work/shlibs" && dpkg-shlibdeps -O "$1" 2> /dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# Makes the package of the format $3 (deb or rpm) from a copy of the sources in the
# scratch folder $1/roster, at umask $2, as HACKING.md shows, without its tests: the
# .deb by dpkg-buildpackage, in $1, with the packaging's own build options whatever
# the environment's; the RPM by rpmbuild from an archive of the copy with its
# roster.spec, as the source archive carries it, in $1/RPMS.
package() {
  local version
  copy_sources "$1/roster"
  version=$(cmake -D FACT=version -P "$work/$1/roster/package/version.cmake")
  (umask "$2" && cd "$work/$1/roster" && case $3 in
    deb) sh package/changelog debian CHANGELOG.md > debian/changelog &&
      env -i PATH="$PATH" HOME="$work" LC_ALL="$LC_ALL" TMPDIR="${TMPDIR:-/tmp}" ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH"} \
        DEB_BUILD_OPTIONS="nocheck noautodbgsym" dpkg-buildpackage -b -us -uc -d ;;
    rpm) package/rpm-build-file > roster.spec && tar -czf "$work/$1/roster-$version.tar.gz" -C "$work/$1" --transform "s|^roster|roster-$version|" roster &&
      rpmbuild -tb --without check --nodeps --load package/reproducible.macros --define "_topdir $work/$1" "$work/$1/roster-$version.tar.gz" ;;
  esac) > "$work/$1.log" 2>&1 || { cat "$work/$1.log"; fail "no package made in $1"; }
}

# lists_ann: the short session.
# shellcheck source=tests/ann.sh
. "$(dirname "${BASH_SOURCE[0]}")/ann.sh"
