#!/usr/bin/env bash
# The version is set once: raising it in project() alone, without a CHANGELOG.md entry
# for it, must stop the configure with a message that names CHANGELOG.md.
# Usage: version.sh SOURCE-DIR
set -u
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/src"
cp -R "$source/CMakeLists.txt" "$source/CHANGELOG.md" "$source/LICENSE" "$source/src" "$source/man" "$source/package" "$work/src/"
sed -i.orig 's/^project(roster VERSION [0-9.]*/project(roster VERSION 99.0.0/' "$work/src/CMakeLists.txt"
grep -q '^project(roster VERSION 99.0.0 ' "$work/src/CMakeLists.txt" || fail "found no project() version to raise"
if cmake -S "$work/src" -B "$work/build" -DBUILD_TESTING=OFF > "$work/log" 2>&1; then
  fail "the configure went on with version 99.0.0 and no CHANGELOG.md entry for it"
fi
grep -q "CHANGELOG.md" "$work/log" || fail "the configure stopped without naming CHANGELOG.md:"$'\n'"$(cat "$work/log")"
echo "ok: a version raised in project() alone stops the configure, naming CHANGELOG.md"
