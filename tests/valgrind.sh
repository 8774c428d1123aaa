#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Runs roster under valgrind on a session that fills the roster and empties it again:
# no memory error, and every removed record released, so that the heap left at exit
# is exactly what a session that adds nobody leaves.
set -u
roster=${ROSTER_UNDER_TEST:-$1}   # a build by another toolchain, when one is named
if [ -n "${ROSTER_LAUNCHER:-}" ]; then
  echo "skipped: valgrind watches native programs, not one started by $ROSTER_LAUNCHER"
  exit 77
fi
command -v valgrind >/dev/null || { echo "skipped: valgrind is not installed (Debian: valgrind)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
students=300
{
  for ((i = 1; i <= students; i++)); do echo "1 s$i $i $i.25"; done
  for ((i = 1; i <= students; i += 2)); do echo "2 $i"; done   # every other one first,
  for ((i = students; i >= 2; i -= 2)); do echo "2 $i"; done   # then the rest from the end
  echo 3
  echo 5
} > "$work/fill"
echo 5 > "$work/none"

# Runs one session under valgrind; prints the in-use and allocation figures.
heap() {
  valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
    "$roster" < "$work/$1" > "$work/$1.out" 2> "$work/$1.log"
  local status=$?
  if [ "$status" -ne 1 ]; then
    echo "FAIL: session '$1' ended with status $status (1 expected; 99 is a valgrind error):" >&2
    cat "$work/$1.log" >&2
    exit 1
  fi
  sed -n 's/.*in use at exit: \([0-9,]*\) bytes in \([0-9,]*\) blocks.*/\1 \2/p;
          s/.*total heap usage: \([0-9,]*\) allocs, \([0-9,]*\) frees.*/\1 \2/p' "$work/$1.log" | tr -d ',' | tr '\n' ' '
  echo
}

heap none > "$work/none.heap" || exit 1
heap fill > "$work/fill.heap" || exit 1
read -r none_bytes none_blocks none_allocs none_frees < "$work/none.heap"
read -r fill_bytes fill_blocks fill_allocs fill_frees < "$work/fill.heap"

if ! grep -q " Do not find any student!" <<< "$(tail -c 200 "$work/fill.out")"; then
  echo "FAIL: the roster was not empty after every removal" >&2
  exit 1
fi
if [ "$fill_bytes $fill_blocks" != "$none_bytes $none_blocks" ] ||
   [ $((fill_allocs - fill_frees)) -ne $((none_allocs - none_frees)) ] ||
   [ $((fill_allocs - none_allocs)) -lt "$students" ]; then
  echo "FAIL: $students records added and removed, but the heap differs:" >&2
  echo "  nobody added: $none_bytes bytes in $none_blocks blocks at exit, $none_allocs allocs, $none_frees frees" >&2
  echo "  filled/emptied: $fill_bytes bytes in $fill_blocks blocks at exit, $fill_allocs allocs, $fill_frees frees" >&2
  exit 1
fi
echo "ok: $students records allocated and released one by one; no memory error"
