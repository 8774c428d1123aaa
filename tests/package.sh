#!/usr/bin/env bash
# Builds the Debian package twice, in two folders at two different times, at umask 022
# and at umask 077, and checks that both are the same bytes; then checks the package as
# a user would get it: its name and fields, its files and their modes, the versions of
# its changelog and manual page, the unpacked roster on a short session, what
# hardening-check says of it, and lintian with not a single tag, pedantic and
# informational ones included.
# Usage: package.sh SOURCE-DIR BUILD-DIR
set -u
source=$1
build=$2
# shellcheck source=tests/packaging.sh
. "$(dirname "$0")/packaging.sh"
needs "dpkg lintian" dpkg-deb lintian
releasable

package first 022 DEB
sleep 1  # a time stamp taken from the clock would differ
package second-folder 077 DEB
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="roster_${version}_$(dpkg --print-architecture).deb"
deb="$work/second-folder/$name"  # the one built at umask 077
[ -f "$deb" ] || fail "no $name; cpack made: $(cd "$work/second-folder" && echo ./*.deb)"
cmp "$deb" "$work/first/$name" || fail "two builds of the same sources gave different packages"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = roster ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ "$(field Description | sed -n 1p)" = "keep a roster of students through a numbered menu" ] ||
  fail "the summary is '$(field Description | sed -n 1p)'"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"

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
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' <<< "$(sed -n 1p "$work/root/usr/share/doc/roster/copyright")" ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: Expat$' "$work/root/usr/share/doc/roster/copyright" || fail "the copyright file names no license"

# Hardened as the build asked: where the builder's own flags (CXXFLAGS and LDFLAGS, as
# the configure took them) decide a feature, as they ask; where they say nothing of it,
# as Debian's own packages are, which the build sets itself. What hardening-check says,
# line by line, is expected below, with why it says "unknown" or "no" where it does:
# fortified calls wherever a level is asked for, whichever calls the compiler chose to
# check; main's stack frame, larger than a page, is probed; our own code carries
# control-flow protection.
cxxflags=$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p' "$work/first/CMakeCache.txt")
ldflags=$(sed -n 's/^CMAKE_EXE_LINKER_FLAGS:STRING=//p' "$work/first/CMakeCache.txt")
# The last of the flags $2 that matches the pattern $1: the one the compiler heeds.
last() { grep -oE -- "$1" <<< "$2" | tail -1; }
checked=()
protector=$(last '-f(no-)?stack-protector[a-z-]*' "$cxxflags")
fortify=$(last '-[DU] ?_FORTIFY_SOURCE(=[0-9])?' "$cxxflags")
clash=$(last '-f(no-)?stack-clash-protection' "$cxxflags")
cf=$(last '-f(no-)?cf-protection(=[a-z]+)?' "$cxxflags")
stack=yes
if [ "$protector" = -fno-stack-protector ]; then
  stack="no, not found!"
fi
case $fortify in
  "") level=2 ;;  # the build's own
  -U*) level=0 ;;
  *=[0-9]) level=${fortify##*=} ;;
  *) level=1 ;;  # -D_FORTIFY_SOURCE alone is level 1
esac
functions="yes (some protected functions found)"
if [ "$level" -eq 0 ]; then
  functions="no, only unprotected functions found!"
fi
relro=yes
now=yes
if [[ "$ldflags" == *relro* ]]; then
  [[ "$ldflags" != *norelro* ]] || relro="no, not found!"
  [[ "$ldflags" =~ (-z[, ]|,)now ]] || now="no, not found!"
  checked+=("relro and -z now as LDFLAGS ask: $relro, $now")
else
  checked+=("relro and -z now, which the build sets")
fi
checked+=("stack protector: ${protector:--fstack-protector-strong, set by the build}" "fortify level $level")
if command -v hardening-check >/dev/null; then
  hardening-check "$work/root/usr/bin/roster" > "$work/hardening.log" 2>&1
  said=$(sed -n 's/^ \([^:]*\): \(.*\)$/\1: \2/p' "$work/hardening.log")
  # Control-flow protection reaches the program only when the C library's start files
  # carry it too, as the program's own notes then say (Debian 12's and 13's do not).
  integrity="no, not found!"
  if grep -q 'x86 feature: .*IBT' <<< "$(readelf -n "$work/root/usr/bin/roster")"; then
    integrity=yes
  fi
  expected="Position Independent Executable: yes
Stack protected: $stack
Fortify Source functions: $functions
Read-only relocations: $relro
Immediate binding: $now
Stack clash protection: unknown, no -fstack-clash-protection instructions found
Control flow integrity: $integrity"
  # Each of these lines, whatever else a newer hardening-check says (Debian 13's adds
  # "Branch Protection", which concerns arm64).
  while IFS= read -r line; do
    grep -qxF -- "$line" <<< "$said" || fail "hardening-check does not say \"$line\"; it says:"$'\n'"$said"
  done <<< "$expected"
else
  echo "hardening-check is not installed (Debian: devscripts); what it would say is not checked"
fi
if [ "$clash" = -fno-stack-clash-protection ]; then
  ! grep -q -- '-fstack-clash-protection' "$work/first/compile_commands.json" ||
    fail "roster is built with -fstack-clash-protection against the builder's -fno-stack-clash-protection"
  checked+=("no stack clash protection, as CXXFLAGS ask")
else
  grep -q -- '-fstack-clash-protection' "$work/first/compile_commands.json" || fail "roster is not built with -fstack-clash-protection"
  [ "$(uname -m)" != x86_64 ] || grep -qE "or[bwlq] +[$]0x0,\\(%rsp\\)" <<< "$(objdump -d --disassemble=main "$work/first/roster")" ||
    fail "main's stack frame is not probed"
  checked+=("stack clash protection${clash:+ as CXXFLAGS ask}")
fi
if [ "$(uname -m)" = x86_64 ]; then
  features=$(readelf -n "$work/first/CMakeFiles/roster.dir/src/main.cpp.o" | grep -o "x86 feature: .*" || true)
  case $cf in
    "" | -fcf-protection | -fcf-protection=full) want="x86 feature: IBT, SHSTK" ;;
    -fno-cf-protection | -fcf-protection=none) want="" ;;
    *) want=$features ;;  # branch or return alone: one of the two, as the compiler marks it
  esac
  [ "$features" = "$want" ] || fail "roster's code is marked \"$features\", not \"$want\" as ${cf:--fcf-protection, set by the build} asks"
  checked+=("control-flow protection: ${cf:--fcf-protection, set by the build}")
fi
printf 'hardening checked: %s' "${checked[0]}"
printf '; %s' "${checked[@]:1}"
echo

# lintian: not one tag, but the note that the builder's LDFLAGS left out -z now, where
# they did.
lintian --pedantic -I "$deb" > "$work/lintian.log" 2>&1
allowed='^$'
[ "$now" = yes ] || allowed='^I: roster: hardening-no-bindnow \[usr/bin/roster\]$'
tags=$(grep -E '^[EWIPXCO]: ' "$work/lintian.log" | grep -vE "$allowed")
[ -z "$tags" ] || fail "lintian:"$'\n'"$tags"
echo "ok: $name, the same bytes from two builds, holds roster, its manual page, copyright and changelog; hardened as asked; lintian has no tag but what the flags ask"
