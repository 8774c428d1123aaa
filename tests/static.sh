#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Checks a static Linux archive of roster (package/linux-archive) and the build folder
# it was made from: the archive holds its folder's files with their modes, and a NOTICE
# that names every member the linker's map says went into the program, with the texts
# of their licences (notice-check.sh); the program is for the archive's processor,
# static (no program interpreter, no shared library), stripped, its unused sections
# left out and its relative relocations packed where the build's linker has that, and
# hardened as the Debian package is where the C library allows: position-independent
# with read-only relocations bound at once (armhf: a plain static executable,
# relocations read-only), stack protector, fortified calls, stack clash protection
# (main's frame probed, on x86), and on x86 roster's own code compiled with control-flow
# protection (the program as linked carries no such mark: the C library's objects have
# none, and the linker keeps it only where every object has it). The checks of the
# code are made on the program's object file, which the build folder keeps with its
# symbols. Needs readelf, nm and objdump of GNU binutils (any target).
# Usage: tests/static.sh ARCHIVE BUILD-FOLDER
set -euo pipefail
archive=$1 build=$2
fail() { echo "static.sh: $(basename "$archive"): $*" >&2; exit 1; }
name=$(basename "$archive" .tar.gz)
arch=${name##*-linux-}
case $arch in
  x86_64) machine="Advanced Micro Devices X86-64" pie=yes ;;
  aarch64) machine="AArch64" pie=yes ;;
  armhf) machine="ARM" pie=no ;;
  i686) machine="Intel 80386" pie=yes ;;
  *) fail "no such processor: $arch" ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/roster-static-XXXXXX")
trap 'rm -rf "$work"' EXIT

listing=$(tar tvzf "$archive" | awk '{ print $1, $2, $6 }')
texts=$(tar tzf "$archive" | sed -n "s|^$name/licences/\(.\)|\1|p")
expected="drwxr-xr-x 0/0 $name/
-rw-r--r-- 0/0 $name/CHANGELOG.md
-rw-r--r-- 0/0 $name/LICENSE
-rw-r--r-- 0/0 $name/NOTICE
-rw-r--r-- 0/0 $name/README.md
drwxr-xr-x 0/0 $name/licences/
$(for text in $texts; do echo "-rw-r--r-- 0/0 $name/licences/$text"; done)
-rwxr-xr-x 0/0 $name/roster
-rw-r--r-- 0/0 $name/roster.1
-rw-r--r-- 0/0 $name/roster.spdx.json"
[ "$listing" = "$expected" ] || fail "holds other files than it should:"$'\n'"$listing"
tar xzf "$archive" -C "$work"
program=$work/$name/roster
"$(dirname "$0")/notice-check.sh" "$work/$name/NOTICE" "$build/roster.map" > /dev/null

header=$(readelf -hW "$program")
grep -qE "^ +Machine: +$machine\$" <<< "$header" || fail "is not for $machine:"$'\n'"$header"
if [ "$arch" = armhf ]; then
  grep -qE '^ +Flags: .*hard-float ABI' <<< "$header" || fail "is not for ARM's hard-float ABI"
fi
segments=$(readelf -lW "$program")
! grep -q 'INTERP' <<< "$segments" || fail "asks for a program interpreter"
dynamic=$(readelf -dW "$program")
! grep -q '(NEEDED)' <<< "$dynamic" || fail "needs a shared library"
! grep -qE ' \.symtab ' <<< "$(readelf -SW "$program")" || fail "is not stripped"
grep -q 'GNU_RELRO' <<< "$segments" || fail "has no read-only relocations"
if [ "$pie" = yes ]; then
  grep -qE '^ +Type: +DYN ' <<< "$header" || fail "is not position-independent"
  grep -qE '\(FLAGS_1\) +Flags: NOW PIE' <<< "$dynamic" || fail "is not a static-pie bound at once"
else
  grep -qE '^ +Type: +EXEC ' <<< "$header" || fail "is not a plain static executable"
fi
grep -q -- '-ffunction-sections -fdata-sections' "$build/compile_commands.json" || fail "roster is not built in sections of their own"
grep -q -- '--gc-sections' "$build/CMakeFiles/roster.dir/link.txt" || fail "roster is not linked without its unused sections"
if grep -qx 'ROSTER_HAS_PACKED_RELOCATIONS:INTERNAL=1' "$build/CMakeCache.txt"; then
  grep -q '(RELR) ' <<< "$dynamic" || fail "its relative relocations are not packed, though the linker has that"
  ! grep -qE '\(REL(A)?COUNT\)' <<< "$dynamic" || fail "keeps relative relocations unpacked beside the packed ones"
else
  ! grep -q '(RELR) ' <<< "$dynamic" || fail "has packed relocations, which the build did not ask for"
fi

object=$build/CMakeFiles/roster.dir/src/main.cpp.o
symbols=$(nm "$object")
grep -qE ' U __stack_chk_fail(_local)?$' <<< "$symbols" || fail "roster's code is not stack-protected"
grep -qE ' U __[a-z0-9]+_chk$' <<< "$symbols" || fail "none of roster's calls is fortified"
grep -q -- '-fstack-clash-protection' "$build/compile_commands.json" || fail "roster is not built with -fstack-clash-protection"
case $arch in
  x86_64 | i686)
    grep -qE 'or[bwlq] +[$]0x0,\(%[re]sp\)' <<< "$(objdump -d --disassemble=main "$object")" || fail "main's stack frame is not probed"
    grep -q 'x86 feature: IBT, SHSTK' <<< "$(readelf -n "$object")" || fail "roster's code carries no control-flow protection"
    ;;
esac
# The manual page, read as README shows.
if command -v man > /dev/null; then
  grep -q '^ *roster - ' <<< "$(cd "$work/$name" && MANWIDTH=80 man ./roster.1 2> /dev/null)" || fail "man ./roster.1 shows no manual page"
fi
echo "static, stripped and hardened: $(basename "$archive")"
