#!/usr/bin/env bash
# README's example is the screen as it is: the answers typed after its prompts, given to
# roster (with an argument, --help, which it ignores), give the example's text less
# those answers and their line ends, byte for byte, and status 1.
# Usage: readme.sh SOURCE-DIR ROSTER
set -u
readme=$1/README.md
roster=${ROSTER_UNDER_TEST:-$2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The example: the first code block after the heading "## An example".
awk '/^## An example$/ { found = 1; next } found && /^```$/ { if (inside) exit; inside = 1; next } inside' "$readme" > "$work/screen"
[ -s "$work/screen" ] || fail "README.md has no example"
# What roster wrote is the screen less what was typed after each prompt, with its line
# end; what was typed is the input.
awk -v input="$work/input" '
  BEGIN { n = split(" Pleas select a prosses : | Insert neme :| insert number student :| Insert ave :", prompts, "|") }
  {
    for (i = 1; i <= n; ++i) {
      if (index($0, prompts[i]) == 1 && length($0) > length(prompts[i])) {
        printf "%s", prompts[i]
        print substr($0, length(prompts[i]) + 1) > input
        next
      }
    }
    print
  }' "$work/screen" > "$work/expected"
[ -s "$work/input" ] || fail "the example types nothing"

status=0
${ROSTER_LAUNCHER:+"$ROSTER_LAUNCHER"} "$roster" --help < "$work/input" > "$work/raw" 2> "$work/err" || status=$?
tr -d '\r' < "$work/raw" > "$work/output"
[ "$status" -eq 1 ] || fail "roster ended with status $status on the example's answers: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "roster wrote to standard error: $(cat "$work/err")"
cmp -s "$work/output" "$work/expected" ||
  fail "README's example is not what roster shows:"$'\n'"$(diff "$work/expected" "$work/output")"
echo "ok: README's example, $(wc -l < "$work/input") answers, is what roster shows"
