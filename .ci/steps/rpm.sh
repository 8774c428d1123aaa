# shellcheck shell=bash
# The source archive built as an RPM-based distribution builds it, with its own build
# file and with a distribution's (.ci/foreign): rpmbuild with _FORTIFY_SOURCE=3 in its
# flags, every test run, in another locale, as another user under fakeroot.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}"

# Builds the source archive with rpmbuild, with _FORTIFY_SOURCE=3 in its flags, every
# test run, in another locale, as another user under fakeroot: with its own build file,
# package/roster.rpmbuild (ours), or with a distribution's own (foreign,
# .ci/foreign/roster.rpmbuild), whose build folder it keeps (--noclean) for the hardening
# test's log, which must show rpm's flags.
rpm_build() {
  local packaging=$1 v rpmtop flags built from
  v=$(project_version)
  rpmtop=$(mktemp -d)
  chmod 755 "$rpmtop" && mkdir -p "$rpmtop/tmp" "$rpmtop/SOURCES"
  local build=(rpmbuild -bb --noclean --nodeps --define "_topdir $rpmtop")
  if [ "$packaging" = foreign ]; then
    cp "$archive" "$rpmtop/SOURCES/roster-$v.tar.gz" && cp .ci/foreign/roster.rpmbuild "$rpmtop/"
    build+=(--define "roster_version $v" "$rpmtop/roster.rpmbuild")
    from=$rpmtop
    built=$rpmtop/BUILD/roster-$v/build
  else
    tar xzf "$archive" -C "$rpmtop"
    build+=(--build-in-place package/roster.rpmbuild)
    from=$rpmtop/roster-$v
    built=$from/build-rpm
  fi
  local as_builder=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R roster-builder: "$rpmtop"
    as_builder=(setpriv --reuid=roster-builder --regid=roster-builder --init-groups)
  fi
  flags='-O2 -g -Wp,-D_FORTIFY_SOURCE=3 -fstack-protector-strong -fstack-clash-protection -fcf-protection'
  (cd "$from" && "${as_builder[@]}" env HOME="$rpmtop" ROSTER_SOURCES_CHECKED="$(checked_by_gcc)" CI=true LC_ALL=et_EE.UTF-8 TMPDIR="$rpmtop/tmp" \
    fakeroot "${build[@]}" --define "optflags $flags") > "$work/rpmbuild.log" 2>&1 ||
    { tail -150 "$work/rpmbuild.log"; fail "rpmbuild ($packaging) failed"; }
  warning_free "$work/rpmbuild.log"
  grep -E '^[0-9]+% tests passed' "$work/rpmbuild.log"
  grep -E '^hardening checked: .*; fortify level 3(;|$)' "$built/Testing/Temporary/LastTest.log" ||
    fail "the RPM's build ($packaging) did not check the hardening with rpm's flags, _FORTIFY_SOURCE=3 among them"
  skipped_as_checked "$built/Testing/Temporary/LastTest.log" "RPM, $packaging"
  rpm -qlp "$rpmtop"/RPMS/*/roster-"$v"-1.*.rpm
  rm -rf "$rpmtop"
}

step() {
  echo "the source archive built as an RPM-based distribution builds it, with its own build file and with a distribution's"
  echo "(.ci/foreign): rpmbuild with _FORTIFY_SOURCE=3 in its flags, every test run, in another locale, as another user under fakeroot"
  rpm_build ours
  rpm_build foreign
}
