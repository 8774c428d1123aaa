#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Proves that the in-process harness reaches the program's own reading of byte order
# marks and UTF-16: plants a fault (an abort) in a copy of the sources, one at a time,
# at a place that only input read through the program's own input buffer reaches,
# builds the harness for libFuzzer on that copy as CI builds it, and fuzzes from
# fuzz/seeds until the fault is found, within a fixed number of inputs. Fails naming a
# fault that was not found, or a place that src/main.cpp no longer has.
#
# Usage: fuzz/planted.sh [INPUTS]  (from anywhere; INPUTS, each fault's, defaults to
#                                   300000; builds in build-planted/, or in the folder
#                                   named by ROSTER_PLANTED_OUT)
#        fuzz/planted.sh places    only checks that src/main.cpp has each place once
# Needs Debian's clang and cmake; perl.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${ROSTER_PLANTED_OUT:-build-planted}

# Each fault: its name, then a statement of src/main.cpp, then the statement planted
# before it. A statement is found by its tokens, whatever white space and line breaks
# stand between them, so that the places survive reformatting.
faults=(
  "utf8-mark"
  "input_encoding = m.names;"
  "if (m.names == encoding::utf8) std::abort();"
  "utf16be-low-surrogate"
  "out = from_utf16.convert(big ? first << 8U | second : second << 8U | first, out);"
  "if (big && (first & 0xfcU) == 0xdcU) std::abort();"
  "utf16-lone-high-surrogate"
  "if (surrogate != 0)"
  "if (surrogate != 0) std::abort();"
)
# Prints src/main.cpp, with `fault` planted before each place that holds the statement
# `place`, white space aside; with no fault given, prints only how many such places it
# has.
plant() {
  PLACE=$1 FAULT=${2:-} perl -0777 -ne '
    my $pattern = join "\\s*", map { quotemeta } grep { /\S/ } split //, $ENV{PLACE};
    if ($ENV{FAULT} eq "") { my $found = () = /$pattern/g; print "$found\n"; }
    else { s/($pattern)/$ENV{FAULT} $1/g; print; }' src/main.cpp
}

# The places alone are a test of the build's, which skips (77) without perl.
[ "${1:-}" != places ] || command -v perl > /dev/null || { echo "skipped: perl, which finds the places, is missing"; exit 77; }
for ((i = 0; i < ${#faults[@]}; i += 3)); do
  name=${faults[i]} place=${faults[i + 1]}
  [ "$(plant "$place")" = 1 ] || {
    echo "planted: src/main.cpp has not exactly one place \"$place\" to plant $name before;" \
      "move the place in fuzz/planted.sh with it" >&2
    exit 1
  }
done
[ "${1:-}" != places ] || { echo "planted: src/main.cpp has each of the $((${#faults[@]} / 3)) places once"; exit 0; }

inputs=${1:-300000}
mkdir -p "$out"
for ((i = 0; i < ${#faults[@]}; i += 3)); do
  name=${faults[i]} place=${faults[i + 1]} fault=${faults[i + 2]}
  copy=$out/$name/source
  rm -rf "${out:?}/$name" && mkdir -p "$copy"
  cp -R CMakeLists.txt CMakePresets.json CHANGELOG.md LICENSE README.md src fuzz man package "$copy/"
  plant "$place" "$fault" > "$copy/src/main.cpp"
  { cmake -S "$copy" -B "$out/$name/build" --preset libfuzzer && cmake --build "$out/$name/build" --target roster_fuzz; } \
    > "$out/$name/build.log" 2>&1 || { cat "$out/$name/build.log"; echo "planted: the build with $name failed" >&2; exit 1; }
  mkdir "$out/$name/corpus"
  status=0
  "$out/$name/build/roster_fuzz" -runs="$inputs" -seed=1 -dict=fuzz/roster.dict -artifact_prefix="$out/$name/" \
    "$out/$name/corpus" fuzz/seeds > "$out/$name/fuzz.log" 2>&1 || status=$?
  if ! compgen -G "$out/$name/crash-*" > /dev/null; then
    tail -20 "$out/$name/fuzz.log"
    echo "planted: the fault $name was not found in $inputs inputs (libFuzzer's status $status)" >&2
    exit 1
  fi
  echo "planted: $name found"$'\n'"$(grep -E '^(==[0-9]+== ERROR|SUMMARY)' "$out/$name/fuzz.log" | sed 's/^/  /')"
done
