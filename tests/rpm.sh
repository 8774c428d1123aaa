#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Makes the RPM with rpmbuild from roster.spec (package/rpm-build-file) at umask 077,
# and checks it as a user of an RPM-based distribution would get it: its name and tags,
# its files with the license marked as such, its changelog, rpmlint with the project's
# settings (not an error, not a warning), the unpacked roster on a short session, and
# an install into a scratch root and its removal.
# Usage: rpm.sh SOURCE-DIR
set -u
source=$1
# shellcheck source=tests/packaging.sh
. "$(dirname "$0")/packaging.sh"
needs "rpm rpmlint cpio" rpmbuild rpmlint rpm2cpio cpio
# An rpm that makes debuginfo packages strips the program with elfutils' eu-strip.
if [ -n "$(rpm --eval '%{?_enable_debug_packages}')" ]; then
  needs elfutils eu-strip
fi
debian_is_rosters  # whose control file the RPM's facts come from
checked_elsewhere

package build 077 rpm
version=$(cmake -D FACT=version -P "$source/package/version.cmake")
name="roster-$version-1.$(uname -m).rpm"
rpm="$work/build/RPMS/$(uname -m)/$name"
[ -f "$rpm" ] || fail "no $name; rpmbuild made: $(cd "$work/build/RPMS" && echo ./*/*.rpm)"

# The tags.
tag() { rpm -qp --queryformat "%{$1}" "$rpm" 2>/dev/null; }
[ "$(tag NAME)-$(tag VERSION)-$(tag RELEASE)" = "roster-$version-1" ] || fail "the package is $(tag NAME)-$(tag VERSION)-$(tag RELEASE)"
[ "$(tag LICENSE)" = MIT ] || fail "License is '$(tag LICENSE)'"
# The summary and the description's first words are debian/control's, the summary
# beginning with a capital.
synopsis=$(sed -n 's/^Description: //p' "$source/debian/control")
[ "$(tag SUMMARY)" = "${synopsis^}" ] || fail "the summary is '$(tag SUMMARY)', not '${synopsis^}' as debian/control has it"
[ "$(tag URL)" = "$(sed -n 's/^Homepage: //p' "$source/debian/control")" ] || fail "the URL is '$(tag URL)'"
description=$(awk '/^Description: / { described = 1; next }
  described && /^ / { line = substr($0, 2); print line == "." ? "" : line; next }
  { described = 0 }' "$source/debian/control")
[ "$(tag DESCRIPTION)" = "$description" ] || fail "the description is:"$'\n'"$(tag DESCRIPTION)"$'\n'"not debian/control's:"$'\n'"$description"
# The build time is SOURCE_DATE_EPOCH where the environment sets it, and otherwise the
# start of the day of the newest CHANGELOG.md entry (of the copy it was made from).
when=${SOURCE_DATE_EPOCH:-$(date -u -d "$(cmake -D FACT=newest_date -P "$work/build/roster/package/version.cmake") 00:00" +%s)}
[ "$(tag BUILDTIME)" = "$when" ] ||
  fail "the build time is $(tag BUILDTIME), not $when (SOURCE_DATE_EPOCH, or the day of the newest changelog entry)"

# The files, the license among them marked as one, and the changelog's newest entry.
files=$(rpm -qlp "$rpm" 2>/dev/null | grep -v '^/usr/lib/.build-id' | sort)
expected=$(printf '%s\n' /usr/bin/roster /usr/share/doc/roster /usr/share/doc/roster/CHANGELOG.md \
  /usr/share/doc/roster/README.md /usr/share/licenses/roster /usr/share/licenses/roster/LICENSE \
  /usr/share/man/man1/roster.1.gz | sort)
[ "$files" = "$expected" ] || fail "the package holds:"$'\n'"$files"$'\n'"instead of:"$'\n'"$expected"
[ "$(rpm -qp --licensefiles "$rpm" 2>/dev/null)" = /usr/share/licenses/roster/LICENSE ] || fail "LICENSE is not marked as the license"
grep -q -- "- $version-1\$" <<< "$(rpm -qp --changelog "$rpm" 2>/dev/null | sed -n 1p)" || fail "the changelog's newest entry is not version $version"

# rpmlint with the project's settings and filters on the build file and the RPM: not
# one error or warning.
"$source/tests/rpmlint.sh" "$work/build/roster/roster.spec" "$rpm" > "$work/rpmlint.log" 2>&1 ||
  fail "rpmlint:"$'\n'"$(cat "$work/rpmlint.log")"

# Unpacked, it works.
mkdir "$work/root"
(cd "$work/root" && rpm2cpio "$rpm" | cpio -idm --quiet) || fail "the RPM does not unpack"
lists_ann "$work/root/usr/bin/roster" || fail "the unpacked roster does not work"

# The libraries it needs are those that rpm's own rpmdeps derives from the program, and
# the newest C library they need is the one that the Debian package's Depends names
# where dpkg-shlibdeps is there to derive it from the same program.
rpmdeps=$(command -v rpmdeps || echo /usr/lib/rpm/rpmdeps)
derived=$("$rpmdeps" --requires "$work/root/usr/bin/roster" | grep -v '^rtld(' | sort)
required=$(rpm -qpR "$rpm" 2> /dev/null | grep -E '^lib.*\.so' | sort)
[ -n "$derived" ] || fail "rpmdeps derives nothing from the program"
[ "$required" = "$derived" ] ||
  fail "the RPM requires:"$'\n'"$required"$'\n'"where rpmdeps derives from the program:"$'\n'"$derived"
glibc=$(sed -n 's/^libc\.so\.6(GLIBC_\([0-9.]*\))\((64bit)\)\{0,1\}$/\1/p' <<< "$required" | sort -V | tail -1)
depends=$(derived_depends "$work/root/usr/bin/roster")
if [ -n "$depends" ]; then
  [[ "$depends" == "libc6 (>= $glibc)"* ]] ||
    fail "the RPM needs glibc $glibc, but the Debian package of the same program needs '$depends'"
fi

# Installed into a scratch root and removed again. The root has no C library in rpm's
# database, which is why dependencies are not checked. rpm enters the root with chroot,
# which only the real root may do (not an ordinary user, nor one under fakeroot).
if ! chroot / true 2> /dev/null; then
  echo "ok: $name holds roster, its manual page, README, CHANGELOG and LICENSE (as the license); rpmlint has nothing to say"
  echo "skipped installing it into a scratch root: rpm --root needs chroot, which only the real root may use"
  exit 0
fi
rpm --root "$work/installed" --nodeps -i "$rpm" > "$work/rpm.log" 2>&1 || fail "rpm -i:"$'\n'"$(cat "$work/rpm.log")"
[ -x "$work/installed/usr/bin/roster" ] || fail "rpm -i installed no /usr/bin/roster"
rpm --root "$work/installed" -e roster > "$work/rpm.log" 2>&1 || fail "rpm -e:"$'\n'"$(cat "$work/rpm.log")"
[ ! -e "$work/installed/usr/bin/roster" ] || fail "rpm -e left /usr/bin/roster behind"
echo "ok: $name holds roster, its manual page, README, CHANGELOG and LICENSE (as the license); rpmlint has nothing to say; installs and removes"
