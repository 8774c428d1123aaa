#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Checks the notice of what a statically linked roster holds (package/notice) against
# the linker's map it was made from: it names every file and every member that the map
# says went into the program, and nothing else, each under a licence; and each text of
# a licence that it names lies in its folder. Then the bill of materials beside it,
# roster.spdx.json: SPDX 2.3, naming roster and exactly the Debian packages of the
# notice, each with its version, its source package and the licences of its members
# there, roster statically linked to each; and every licence and exception in it one
# that SPDX lists (Debian's node-spdx-license-ids and node-spdx-exceptions), or a
# LicenseRef- that the bill describes.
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

lists=/usr/share/nodejs
if [ ! -f "$lists/spdx-license-ids/index.json" ] || [ ! -f "$lists/spdx-exceptions/index.json" ]; then
  lists=''
  echo "the bill's licences are not checked against SPDX's lists: they are not installed (Debian: node-spdx-license-ids node-spdx-exceptions)"
fi
python3 - "$notice" "$folder/roster.spdx.json" "$lists" <<'PYTHON' || fail "its bill of materials, roster.spdx.json, is wrong"
import json, re, sys

notice, bill, lists = sys.argv[1:]
def wrong(what):
    sys.exit(f"roster.spdx.json: {what}")

# The notice: each Debian package with its version, its source package, and the terms
# of the licences of its members.
held = {}
for line in open(notice, encoding="utf-8").read().replace("\r", "").splitlines():
    if m := re.fullmatch(r"source package (\S+ \S+)", line):
        source = m[1]
    elif m := re.fullmatch(r"  /\S+, from (\S+):\S+ (\S+):", line):
        package = held.setdefault(m[1], {"version": m[2], "source": source, "terms": set()})
    elif m := re.fullmatch(r"    (.+) \([^()]*\):", line):
        package["terms"].update(m[1].split(" AND "))

try:
    document = json.load(open(bill, encoding="utf-8"))
except (OSError, ValueError) as error:
    wrong(f"not JSON: {error}")
for field in ("spdxVersion", "dataLicense", "SPDXID", "name", "documentNamespace", "creationInfo", "packages", "relationships"):
    if field not in document:
        wrong(f"no {field}")
if (document["spdxVersion"], document["dataLicense"], document["SPDXID"]) != ("SPDX-2.3", "CC0-1.0", "SPDXRef-DOCUMENT"):
    wrong("not an SPDX 2.3 document")
if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", document["creationInfo"].get("created", "")):
    wrong("no time of creation")
packages = {p["SPDXID"]: p for p in document["packages"]}
for p in packages.values():
    for field in ("name", "versionInfo", "downloadLocation", "filesAnalyzed", "licenseConcluded", "copyrightText"):
        if field not in p:
            wrong(f"the package {p['SPDXID']} has no {field}")
relations = {(r["spdxElementId"], r["relationshipType"], r["relatedSpdxElement"]) for r in document["relationships"]}
if ("SPDXRef-DOCUMENT", "DESCRIBES", "SPDXRef-roster") not in relations or packages.get("SPDXRef-roster", {}).get("name") != "roster":
    wrong("does not describe roster")
linked = {}
for spdxid, p in packages.items():
    if spdxid == "SPDXRef-roster":
        continue
    if ("SPDXRef-roster", "STATIC_LINK", spdxid) not in relations:
        wrong(f"does not say that roster is linked with {p['name']}")
    linked[p["name"]] = {"version": p["versionInfo"], "source": p.get("sourceInfo", "").removeprefix("built from the Debian source package "),
                         "terms": set(p["licenseConcluded"].split(" AND "))}
if linked != held:
    wrong(f"names {linked}, where the notice names {held}")

# Each licence expression, of identifiers joined by AND, OR and WITH, with brackets.
described = {e["licenseId"] for e in document.get("hasExtractedLicensingInfos", [])}
if lists:
    licences = set(json.load(open(f"{lists}/spdx-license-ids/index.json")))
    exceptions = set(json.load(open(f"{lists}/spdx-exceptions/index.json")))
for p in packages.values():
    words = p["licenseConcluded"].replace("(", " ").replace(")", " ").split()
    for before, word in zip([""] + words, words):
        if word in ("AND", "OR", "WITH"):
            continue
        if word.startswith("LicenseRef-"):
            if word not in described or before == "WITH":
                wrong(f"{word}, in {p['name']}'s licence, is not described in hasExtractedLicensingInfos")
        elif lists and word not in (exceptions if before == "WITH" else licences):
            wrong(f"{word}, in {p['name']}'s licence, is no {'exception' if before == 'WITH' else 'licence'} that SPDX lists")
print(f"its bill of materials, roster.spdx.json, names roster and the {len(linked)} Debian packages linked into it"
      + (", each licence one that SPDX lists" if lists else ""))
PYTHON
