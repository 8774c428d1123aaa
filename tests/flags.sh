#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# The builder's flags reach every target, the tests included, and the build sets no
# hardening that they already set, in any form: configured with flags that fortify at
# level 3, turn the stack protector off and name their own control-flow protection, the
# program's compile line holds them and none of the build's own choices for the same
# things, and the tests are compiled and linked position-independent like the program.
# Usage: flags.sh SOURCE-DIR
set -u
source=$1
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

[ "$(uname -s)" = Linux ] || { echo "skipped: the build hardens Linux builds only"; exit 77; }
given='-Wp,-D_FORTIFY_SOURCE=3 -fno-stack-protector -fcf-protection=none -fno-stack-clash-protection'
CXXFLAGS="$given" LDFLAGS='-Wl,-z,relro' cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release > "$work/log" 2>&1 ||
  fail "configuring failed:"$'\n'"$(cat "$work/log")"
# The compile line of a source file, from the compilation database.
line() { grep -F "\"command\": " "$work/build/compile_commands.json" | grep -F "$1" | sed -n 1p; }
program=$(line src/main.cpp)
[ -n "$program" ] || fail "no compile line for src/main.cpp"
for flag in $given; do
  [[ " $program " == *" $flag "* ]] || fail "the program is compiled without the builder's $flag: $program"
done
for own in _FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection' '; do
  [[ "$program " != *"$own"* ]] || fail "the build sets $own over the builder's flags: $program"
done
if [ -d "$work/build/tests" ]; then
  tests=$(line tests/dialogue_test.cpp)
  for flag in $given -fPIE; do
    [[ " $tests " == *" $flag "* ]] || fail "the tests are compiled without $flag: $tests"
  done
  grep -rqF -- '-pie' "$work/build/tests/CMakeFiles/dialogue_test.dir/link.txt" || fail "the tests are not linked with -pie"
fi
echo "ok: the builder's flags reach the program and the tests, and the build sets none of its own hardening over them"
