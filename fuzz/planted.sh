#!/usr/bin/env bash
# Proves that the in-process harness reaches the program's own reading of byte order
# marks and UTF-16: plants a fault (an abort) in a copy of the sources, one at a time,
# at a place that only input read through the program's own input buffer reaches,
# builds the harness for libFuzzer on that copy as CI builds it, and fuzzes from
# fuzz/seeds until the fault is found, 60 seconds at most. Fails naming a fault that was
# not found, or a place that src/main.cpp no longer has.
#
# Usage: fuzz/planted.sh      (from anywhere; builds in build-planted/, or in the folder
#                              named by ROSTER_PLANTED_OUT)
# Needs Debian's clang and cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${ROSTER_PLANTED_OUT:-build-planted}
mkdir -p "$out"

# Each fault: its name, then a line of src/main.cpp, then the line planted before it;
# the lines are matched and planted without the spaces that indent them.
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
# Prints src/main.cpp, with `fault` planted before each line that is `place` once its
# indentation is taken off; with no fault given, prints only how many such lines it has.
plant() {
  awk -v place="$1" -v fault="${2:-}" '
    { line = $0; sub(/^[ \t]+/, "", line) }
    line == place { ++found; if (fault != "") print fault }
    fault != "" { print }
    END { if (fault == "") print found + 0 }' src/main.cpp
}

for ((i = 0; i < ${#faults[@]}; i += 3)); do
  name=${faults[i]} place=${faults[i + 1]} fault=${faults[i + 2]}
  [ "$(plant "$place")" = 1 ] ||
    { echo "planted: src/main.cpp has not exactly one line \"$place\" to plant $name before" >&2; exit 1; }
  copy=$out/$name/source
  rm -rf "${out:?}/$name" && mkdir -p "$copy"
  cp -R CMakeLists.txt CMakePresets.json CHANGELOG.md LICENSE README.md src fuzz man package "$copy/"
  plant "$place" "$fault" > "$copy/src/main.cpp"
  { cmake -S "$copy" -B "$out/$name/build" --preset libfuzzer && cmake --build "$out/$name/build" --target roster_fuzz; } \
    > "$out/$name/build.log" 2>&1 || { cat "$out/$name/build.log"; echo "planted: the build with $name failed" >&2; exit 1; }
  mkdir "$out/$name/corpus"
  status=0
  "$out/$name/build/roster_fuzz" -max_total_time=60 -seed=1 -dict=fuzz/roster.dict -artifact_prefix="$out/$name/" \
    "$out/$name/corpus" fuzz/seeds > "$out/$name/fuzz.log" 2>&1 || status=$?
  if ! compgen -G "$out/$name/crash-*" > /dev/null; then
    tail -20 "$out/$name/fuzz.log"
    echo "planted: the fault $name was not found in 60 seconds (libFuzzer's status $status)" >&2
    exit 1
  fi
  echo "planted: $name found"$'\n'"$(grep -E '^(==[0-9]+== ERROR|SUMMARY)' "$out/$name/fuzz.log" | sed 's/^/  /')"
done
