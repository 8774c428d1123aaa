#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Makes the Debian package twice, with dpkg-buildpackage from debian/, in two folders
# at two different times, at umask 022 and at umask 077, and checks that both are the
# same bytes; then checks the package as a user would get it: its name and fields, its
# files and their modes, the versions of its changelog and manual page, the unpacked
# roster on a short session, that hardening-check finds every hardening option on, and
# lintian with not a single tag, pedantic and informational ones included.
# Usage: package.sh SOURCE-DIR
set -u
source=$1
# shellcheck source=tests/packaging.sh
. "$(dirname "$0")/packaging.sh"
needs "dpkg-dev debhelper lintian" dpkg-buildpackage dh lintian
debian_is_rosters
checked_elsewhere

package first 022 deb
sleep 1  # a time stamp taken from the clock would differ
package second-folder 077 deb
version=$(cmake -D FACT=version -P "$source/package/version.cmake")
name="roster_${version}_$(dpkg --print-architecture).deb"
deb="$work/second-folder/$name"  # the one built at umask 077
[ -f "$deb" ] || fail "no $name; dpkg-buildpackage made: $(cd "$work/second-folder" && echo ./*.deb)"
cmp "$deb" "$work/first/$name" || fail "two builds of the same sources gave different packages"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = roster ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
synopsis=$(sed -n 's/^Description: //p' "$source/debian/control")
[ "$(field Description | sed -n 1p)" = "$synopsis" ] || fail "the summary is '$(field Description | sed -n 1p)', not '$synopsis' as debian/control has it"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"
[ "$(field Homepage)" = "$(sed -n 's/^Homepage: //p' "$source/debian/control")" ] || fail "Homepage is '$(field Homepage)'"

# The files, and nothing else.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$(printf '%s\n' ./usr/bin/roster ./usr/share/doc/roster/changelog.gz \
  ./usr/share/doc/roster/copyright ./usr/share/man/man1/roster.1.gz | sort)
[ "$files" = "$expected" ] || fail "the package holds:"$'\n'"$files"$'\n'"instead of:"$'\n'"$expected"
# dpkg-deb lists the top folder, ./, among the folders.
modes=$(dpkg-deb -c "$deb" | awk '{ print $1 }' | sort | uniq -c | awk '{ print $2 " " $1 }' | tr '\n' ' ')
[ "$modes" = "-rw-r--r-- 3 -rwxr-xr-x 1 drwxr-xr-x 8 " ] || fail "the modes in the package are: $modes"
members=$(ar tv "$deb" | awk '{ print $1 }' | sort -u)
[ "$members" = rw-r--r-- ] || fail "the members of the .deb have the modes: $members"

# Unpacked, it works (arguments are ignored); its page and its changelog carry the version.
dpkg-deb -x "$deb" "$work/root"
# The libraries it needs are those that dpkg-shlibdeps derives from the program on this
# system, with their versions: none is written by hand.
depends=$(derived_depends "$work/root/usr/bin/roster")
[[ "$depends" == libc6\ \(\>=\ * ]] || fail "dpkg-shlibdeps derives no C library from the program: '$depends'"
[ "$(field Depends)" = "$depends" ] || fail "Depends is '$(field Depends)', not '$depends' as dpkg-shlibdeps derives it"
lists_ann "$work/root/usr/bin/roster" --version || fail "the unpacked roster does not work"
grep -q "\"roster $version\"" <<< "$(zcat "$work/root/usr/share/man/man1/roster.1.gz" | sed -n 1p)" ||
  fail "the manual page does not carry version $version"
grep -qxF "roster ($version) unstable; urgency=medium" <<< "$(zcat "$work/root/usr/share/doc/roster/changelog.gz" | sed -n 1p)" ||
  fail "the changelog's newest entry is not version $version"
cmp -s "$work/root/usr/share/doc/roster/copyright" <(sh "$source/package/copyright" "$source/LICENSE") ||
  fail "the copyright file is not LICENSE in Debian's machine-readable format"

# Hardened with every option that debian/rules asks of dpkg-buildflags; control-flow
# protection and stack clash protection are the hardening test's (hardening.sh).
if command -v hardening-check >/dev/null; then
  said=$(hardening-check "$work/root/usr/bin/roster" 2>&1)
  for line in "Position Independent Executable: yes" "Stack protected: yes" \
    "Fortify Source functions: yes (some protected functions found)" "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -qxF -- " $line" <<< "$said" || fail "hardening-check does not say \"$line\"; it says:"$'\n'"$said"
  done
else
  echo "hardening-check is not installed (Debian: devscripts); what it would say is not checked"
fi
# What dpkg-buildflags leaves out (Debian 12's), the build adds: on x86_64, with GCC or
# Clang, which have both, stack clash and control-flow protection.
if [ "$(uname -m)" = x86_64 ]; then
  line=$(grep -F '"command": ' "$work/first/roster"/obj-*/compile_commands.json | grep -F src/main.cpp)
  for flag in -fstack-clash-protection -fcf-protection; do
    [[ "$line" == *" $flag"* ]] || fail "the package's roster is compiled without $flag: $line"
  done
fi

# lintian: not one tag.
lintian --pedantic -I "$deb" > "$work/lintian.log" 2>&1
tags=$(grep -E '^[EWIPXCO]: ' "$work/lintian.log")
[ -z "$tags" ] || fail "lintian:"$'\n'"$tags"
echo "ok: $name, the same bytes from two builds, holds roster, its manual page, copyright and changelog; hardened; lintian has no tag"
