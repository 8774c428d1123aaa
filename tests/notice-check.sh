#!/usr/bin/env bash
# Checks the notice of what a statically linked roster holds (package/notice) against
# the linker's map it was made from: it names every file and every member that the map
# says went into the program, and nothing else, each under a licence; and each text of
# a licence that it names lies in its folder.
# Usage: tests/notice-check.sh NOTICE MAP
set -euo pipefail
notice=$1 map=$2
fail() { echo "notice-check.sh: $notice: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/roster-notice-XXXXXX")
trap 'rm -rf "$work"' EXIT

# FILE<tab>MEMBER for each member that went in, and FILE<tab> for a start file.
{
  sed -n 's|^LOAD \(/.*\.o\)$|\1|p' "$map" | while read -r file; do printf '%s\t\n' "$(realpath "$file")"; done
  grep -oE '^/[^ ()]+\.a\([^()]+\)' "$map" | sed 's/(\(.*\))$/\t\1/' | while IFS=$'\t' read -r file member; do
    printf '%s\t%s\n' "$(realpath "$file")" "$member"
  done
} | sort -u > "$work/linked"
# The same, as the notice lists them: a file on a line of its own, its members under
# each of their licences.
tr -d '\r' < "$notice" | awk '
  /^  \/.*, from .*:$/ { file = $1; sub(/,$/, "", file); licence = ""; next }
  /^    [^ ].*:$/ { licence = $0; next }
  /^      / && file != "" {
    if (licence == "") { print "member without a licence: " $0 > "/dev/stderr"; exit 1 }
    if ($0 == "      (the whole file)") { print file "\t"; next }
    for (i = 1; i <= NF; i++) print file "\t" $i
  }
' | sort -u > "$work/named"
diff "$work/linked" "$work/named" > "$work/differ" ||
  fail "does not name exactly what the map says went in (< only in the map, > only in the notice):"$'\n'"$(cat "$work/differ")"
[ -s "$work/named" ] || fail "names nothing"

folder=$(dirname "$notice")
while read -r text; do
  [ -s "$folder/$text" ] || fail "names $text, which is not beside it"
done < <(grep -oE 'licences/[A-Za-z0-9_.-]+' "$notice" | sort -u)
echo "names every member that went in, $(wc -l < "$work/named") in all, with its licence and its texts: $(basename "$notice")"
