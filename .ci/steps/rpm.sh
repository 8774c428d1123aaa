# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The source archive built as an RPM-based distribution builds it, with its own build
# file and with a distribution's (.ci/foreign): rpmbuild with _FORTIFY_SOURCE=3 in its
# flags, every test run, in another locale, as another user under fakeroot. Its own is
# the source RPM that rpmbuild -ts makes of the archive alone, rebuilt in another empty
# folder, and rpmlint has nothing to say of its build file, the source RPM and the RPM.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}" rpmlint

# Builds the source archive with rpmbuild, with _FORTIFY_SOURCE=3 in its flags, every
# test run, in another locale, as another user under fakeroot: with its own build file,
# roster.spec, by rpmbuild --rebuild of the source RPM that rpmbuild -ts made of the
# archive alone in an empty folder (ours), or with a distribution's own (foreign,
# .ci/foreign/roster.rpmbuild); it keeps the build folder (--noclean) for the hardening
# test's log, which must show rpm's flags.
rpm_build() {
  local packaging=$1 v rpmtop flags built srpm rpm build
  v=$(project_version)
  rpmtop=$(mktemp -d)
  chmod 755 "$rpmtop" && mkdir -p "$rpmtop/tmp" "$rpmtop/SOURCES"
  built=$rpmtop/BUILD/roster-$v/build
  rpm=$rpmtop/RPMS/$(uname -m)/roster-$v-1.$(uname -m).rpm
  if [ "$packaging" = foreign ]; then
    cp "$archive" "$rpmtop/SOURCES/roster-$v.tar.gz" && cp .ci/foreign/roster.rpmbuild "$rpmtop/"
    build=(rpmbuild -bb --define "roster_version $v" "$rpmtop/roster.rpmbuild")
  else
    rm -rf "$work/srpm" && mkdir -p "$work/srpm/top" && cp "$archive" "$work/srpm/roster-$v.tar.gz"
    (cd "$work/srpm" && rpmbuild -ts --define "_topdir $work/srpm/top" "roster-$v.tar.gz") > "$work/srpm.log" 2>&1 ||
      { cat "$work/srpm.log"; fail "rpmbuild -ts made no source RPM of the archive"; }
    srpm=$work/srpm/top/SRPMS/roster-$v-1.src.rpm
    cp "$srpm" "$rpmtop/"
    build=(rpmbuild --rebuild "$rpmtop/${srpm##*/}")
  fi
  build+=(--noclean --nodeps --define "_topdir $rpmtop")
  local as_builder=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R roster-builder: "$rpmtop"
    as_builder=(setpriv --reuid=roster-builder --regid=roster-builder --init-groups)
  fi
  flags='-O2 -g -Wp,-D_FORTIFY_SOURCE=3 -fstack-protector-strong -fstack-clash-protection -fcf-protection'
  (cd "$rpmtop" && "${as_builder[@]}" env HOME="$rpmtop" ROSTER_SOURCES_CHECKED="$(checked_by_gcc)" CI=true LC_ALL=et_EE.UTF-8 TMPDIR="$rpmtop/tmp" \
    fakeroot "${build[@]}" --define "optflags $flags") > "$work/rpmbuild.log" 2>&1 ||
    { tail -150 "$work/rpmbuild.log"; fail "rpmbuild ($packaging) failed"; }
  warning_free "$work/rpmbuild.log"
  grep -E '^[0-9]+% tests passed' "$work/rpmbuild.log"
  grep -E '^hardening checked: .*; fortify level 3(;|$)' "$built/Testing/Temporary/LastTest.log" ||
    fail "the RPM's build ($packaging) did not check the hardening with rpm's flags, _FORTIFY_SOURCE=3 among them"
  skipped_as_checked "$built/Testing/Temporary/LastTest.log" "RPM, $packaging"
  rpm -qlp "$rpm"
  [ "$packaging" = foreign ] || linted "$srpm" "$rpm"
  rm -rf "$rpmtop"
}

# The build file that the source archive carries, as the source RPM has it: its version
# project()'s, its homepage debian/control's and the archive there, its changelog
# CHANGELOG.md's. Then rpmlint, with the project's settings (tests/rpmlint.sh), on the
# build file, the source RPM $1 and the RPM $2: not one error, nor a warning.
linted() {
  local srpm=$1 rpm=$2 v build_file homepage
  v=$(project_version)
  build_file=$work/srpm/roster-$v/roster.spec
  homepage=$(sed -n 's/^Homepage: //p' debian/control)
  tar xzf "$archive" -C "$work/srpm" "roster-$v/roster.spec"
  [ "$(rpm -qp --queryformat '%{VERSION} %{URL}' "$srpm" 2> /dev/null)" = "$v $homepage" ] ||
    fail "the source RPM's version and URL are not project()'s $v and debian/control's $homepage"
  [ "$(rpmspec -P "$build_file" 2> /dev/null | sed -n 's/^Source0: *//p')" = "$homepage/roster-$v.tar.gz" ] ||
    fail "roster.spec's Source0 is not the archive at the homepage, $homepage/roster-$v.tar.gz"
  cmp -s <(rpm -qp --changelog "$srpm" 2> /dev/null | sed '$d') <(sh package/changelog rpm CHANGELOG.md) ||
    fail "the source RPM's changelog is not CHANGELOG.md's"
  tests/rpmlint.sh "$build_file" "$srpm" "$rpm" > "$work/rpmlint.log" ||
    { cat "$work/rpmlint.log"; fail "rpmlint has something to say of the RPM's build file, source RPM or RPM"; }
  tail -1 "$work/rpmlint.log"
}

step() {
  echo "the source archive built as an RPM-based distribution builds it, with its own build file and with a distribution's"
  echo "(.ci/foreign): rpmbuild with _FORTIFY_SOURCE=3 in its flags, every test run, in another locale, as another user under fakeroot;"
  echo "its own from the source RPM made of the archive alone, which rpmlint checks with its build file and the RPM"
  rpm_build ours
  rpm_build foreign
}
