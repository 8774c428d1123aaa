#!/usr/bin/env bash
# The version is set once, in project(), and the newest entry of CHANGELOG.md is that
# version's release. A changelog that is not a release yet ("## Unreleased") or that
# names another version stops no build: configuring and building go on, but the
# packages' builds, which ask package/version.cmake for the release, are refused with one
# message naming both versions.
# While work goes on under "## Unreleased", that the newest entry is a release is not
# checked, and the test says it skipped, unless ROSTER_RELEASE=1 asks for a release's
# checks (as the release command does): then it fails there. Its label is "release".
# Usage: version.sh SOURCE-DIR
set -u
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/roster-version-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The version and the newest entry's heading, and that entry's date when it releases
# the version.
fact() { cmake -D FACT="$1" -P "$source/package/version.cmake"; }
version=$(fact version) || fail "found no version in project()"
newest=$(fact newest)
unreleased=no
if [ "$newest" = "## Unreleased" ] && [ "${ROSTER_RELEASE:-}" != 1 ]; then
  unreleased=yes
elif [ -z "$(fact released)" ]; then
  fail "CHANGELOG.md's newest entry is \"$newest\", not \"## $version (YYYY-MM-DD)\": add the release's entry at the top"
fi

mkdir "$work/src"
cp -R "$source/CMakeLists.txt" "$source/CHANGELOG.md" "$source/LICENSE" "$source/src" "$source/man" "$source/package" "$work/src/"
sed -i '0,/^## /s/^## .*$/## Unreleased\n\n- A change not released yet.\n\n&/' "$work/src/CHANGELOG.md"
[ "$(cmake -D FACT=newest -P "$work/src/package/version.cmake")" = "## Unreleased" ] || fail "could not head the changelog with ## Unreleased"
{ cmake -S "$work/src" -B "$work/build" -DBUILD_TESTING=OFF && cmake --build "$work/build"; } > "$work/log" 2>&1 ||
  fail "configuring or building stopped on a changelog headed ## Unreleased:"$'\n'"$(cat "$work/log")"
if cmake -D FACT=release -P "$work/src/package/version.cmake" > "$work/refused.log" 2>&1; then
  fail "a package's build may go on for $version from a changelog headed ## Unreleased"
fi
grep -qF "project() sets version $version, but the newest entry of CHANGELOG.md is \"## Unreleased\"" <<< "$(tr -s ' \n' ' ' < "$work/refused.log")" ||
  fail "the packages' builds are not told both versions:"$'\n'"$(cat "$work/refused.log")"
if [ "$unreleased" = yes ]; then
  echo "ok: an unreleased entry stops no build but stops the packages' builds"
  echo "skipped: CHANGELOG.md is headed \"## Unreleased\", so that it releases $version is left for the release (ROSTER_RELEASE=1 checks it)"
  exit 77
fi
echo "ok: project() says $version, the newest CHANGELOG.md entry is its release, an unreleased entry stops no build but stops the packages' builds"
