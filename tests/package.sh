#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a user would get it:
# its name and fields, its files, the unpacked roster on a short session, and lintian
# with no error and no warning.
set -u
build=$1
for tool in dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (Debian: ${tool%-deb})"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack did not make the package"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/roster_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(cd "$work" && echo ./*.deb)"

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

# Unpacked, it works (arguments are ignored) and its page says which version it is.
dpkg-deb -x "$deb" "$work/root"
listing=$(printf '1 Ann 7 17.5\n3\n5\n' | "$work/root/usr/bin/roster" --version)
status=$?
[ "$status" -eq 1 ] || fail "the unpacked roster ended with status $status"
grep -q '^ Pleas select a prosses : Ann / 7 // 17.5$' <<< "$listing" || fail "the unpacked roster did not list Ann:"$'\n'"$listing"
zcat "$work/root/usr/share/man/man1/roster.1.gz" | head -1 | grep -q "\"roster $version\"" ||
  fail "the manual page does not carry version $version"
head -1 "$work/root/usr/share/doc/roster/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$work/root/usr/share/doc/roster/copyright" || fail "the copyright file names no license"

# lintian: no error, no warning.
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "lintian (status $status):"$'\n'"$(cat "$work/lintian.log")"
echo "ok: $(basename "$deb") holds roster, its manual page, copyright and changelog; lintian is content"
