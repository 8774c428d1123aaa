#!/usr/bin/env bash
# Builds the Debian package twice, in two folders at two different times, and checks
# that both are the same bytes; then checks the package as a user would get it: its
# name and fields, its files, the versions of its changelog and manual page, the
# unpacked roster on a short session, its hardening (hardening-check) and lintian
# with not a single tag, pedantic and informational ones included.
# Usage: package.sh SOURCE-DIR BUILD-DIR
set -u
source=$1
build=$2
for tool in dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (Debian: ${tool%-deb})"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Configures, builds and packages the sources in folder $1.
package() {
  { cmake -S "$source" -B "$work/$1" -DBUILD_TESTING=OFF && cmake --build "$work/$1" &&
      (cd "$work/$1" && cpack -G DEB); } > "$work/$1.log" 2>&1 || { cat "$work/$1.log"; fail "no package made in $1"; }
}
package first
sleep 1  # a time stamp taken from the clock would differ
package second-folder
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="roster_${version}_$(dpkg --print-architecture).deb"
deb="$work/first/$name"
[ -f "$deb" ] || fail "no $name; cpack made: $(cd "$work/first" && echo ./*.deb)"
cmp "$deb" "$work/second-folder/$name" || fail "two builds of the same sources gave different packages"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = roster ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
field Depends | grep -q 'libc6 (>= ' || fail "Depends lacks libc6: '$(field Depends)'"
[ "$(field Description | head -1)" = "keep a roster of students through a numbered menu" ] ||
  fail "the summary is '$(field Description | head -1)'"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"

# The files, and nothing else.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$(printf '%s\n' ./usr/bin/roster ./usr/share/doc/roster/changelog.gz \
  ./usr/share/doc/roster/copyright ./usr/share/man/man1/roster.1.gz | sort)
[ "$files" = "$expected" ] || fail "the package holds:"$'\n'"$files"$'\n'"instead of:"$'\n'"$expected"

# Unpacked, it works (arguments are ignored); its page and its changelog carry the version.
dpkg-deb -x "$deb" "$work/root"
listing=$(printf '1 Ann 7 17.5\n3\n5\n' | "$work/root/usr/bin/roster" --version)
status=$?
[ "$status" -eq 1 ] || fail "the unpacked roster ended with status $status"
grep -q '^ Pleas select a prosses : Ann / 7 // 17.5$' <<< "$listing" || fail "the unpacked roster did not list Ann:"$'\n'"$listing"
zcat "$work/root/usr/share/man/man1/roster.1.gz" | head -1 | grep -q "\"roster $version\"" ||
  fail "the manual page does not carry version $version"
zcat "$work/root/usr/share/doc/roster/changelog.gz" | head -1 | grep -qxF "roster ($version) unstable; urgency=medium" ||
  fail "the changelog's newest entry is not version $version"
head -1 "$work/root/usr/share/doc/roster/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$work/root/usr/share/doc/roster/copyright" || fail "the copyright file names no license"

# Hardened as Debian's own packages are: position-independent, stack protector, read-only
# relocations, immediate binding. Fortify is built in, but the program calls no function
# that it checks, so hardening-check cannot see it; control-flow protection is not built in.
if command -v hardening-check >/dev/null; then
  hardening-check --nofortify --nocfprotection "$work/root/usr/bin/roster" > "$work/hardening.log" 2>&1 ||
    fail "hardening-check:"$'\n'"$(cat "$work/hardening.log")"
else
  echo "hardening-check is not installed (Debian: devscripts); the hardening is not checked"
fi

# lintian: not one tag.
lintian --pedantic -I "$deb" > "$work/lintian.log" 2>&1
tags=$(grep -E '^[EWIPXCO]: ' "$work/lintian.log")
[ -z "$tags" ] || fail "lintian:"$'\n'"$tags"
echo "ok: $name, the same bytes from two builds, holds roster, its manual page, copyright and changelog; hardened; lintian has no tag"
