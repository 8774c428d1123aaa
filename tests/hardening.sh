#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Builds roster from the sources with the flags of the environment, as a builder would
# (CXXFLAGS, LDFLAGS), installs it stripped, and checks that it is hardened as the build
# asked, saying what it checked.
# Usage: hardening.sh SOURCE-DIR
set -u
source=$1
# shellcheck source=tests/packaging.sh
. "$(dirname "$0")/packaging.sh"
needs "binutils" readelf objdump
[ "$(uname -s)" = Linux ] || { echo "skipped: the build hardens Linux builds only"; exit 77; }
(cmake -S "$source" -B "$work/first" -DBUILD_TESTING=OFF && cmake --build "$work/first" &&
  cmake --install "$work/first" --strip --prefix "$work/root/usr") > "$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "roster did not build"; }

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

