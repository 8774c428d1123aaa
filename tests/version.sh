#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# The version is set once, in project(), and the newest entry of CHANGELOG.md is that
# version's release. A changelog that is not a release yet ("## Unreleased") or that
# names another version stops no build: configuring and building go on, but the
# packages' builds, which ask package/version.cmake for the release, are refused with one
# message naming both versions. A Windows build folder configured before project()
# changed is told by cpack to configure again.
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
# cpack, which makes the Windows ZIP, refuses alike, and tells a build folder configured
# before project() changed to configure again.
zip="the Windows ZIP's cpack was not tried: x86_64-w64-mingw32-g++ is not installed (Debian: g++-mingw-w64-x86-64)"
if command -v x86_64-w64-mingw32-g++ > /dev/null; then
  cp -R "$source/toolchains" "$work/src/"
  # The builder's flags are for this system's compiler, not MinGW's (-z relro is ELF's).
  env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$work/src" -B "$work/windows" --toolchain "$work/src/toolchains/windows-x86_64.cmake" -DBUILD_TESTING=OFF > "$work/log" 2>&1 ||
    fail "configuring the Windows build stopped on a changelog headed ## Unreleased:"$'\n'"$(cat "$work/log")"
  if (cd "$work/windows" && cpack -G ZIP) > "$work/cpack.log" 2>&1; then
    fail "cpack made a ZIP of $version from a changelog headed ## Unreleased"
  fi
  grep -qF "project() sets version $version, but the newest entry of CHANGELOG.md is \"## Unreleased\"" <<< "$(tr -s ' \n' ' ' < "$work/cpack.log")" ||
    fail "cpack did not name both versions:"$'\n'"$(cat "$work/cpack.log")"
  sed -i "s/^project(roster VERSION $version /project(roster VERSION $version.1 /" "$work/src/CMakeLists.txt"
  if (cd "$work/windows" && cpack -G ZIP) > "$work/stale.log" 2>&1; then
    fail "cpack made a ZIP in a build folder configured before project() changed"
  fi
  grep -qF "configured for version $version, but project() now sets $version.1: configure it again" <<< "$(tr -s ' \n' ' ' < "$work/stale.log")" ||
    fail "cpack did not say to configure a stale build folder again:"$'\n'"$(cat "$work/stale.log")"
  zip="cpack refuses the Windows ZIP alike, and tells a stale build folder to configure again"
fi
echo "$zip"
if [ "$unreleased" = yes ]; then
  echo "ok: an unreleased entry stops no build but stops the packages' builds"
  echo "skipped: CHANGELOG.md is headed \"## Unreleased\", so that it releases $version is left for the release (ROSTER_RELEASE=1 checks it)"
  exit 77
fi
echo "ok: project() says $version, the newest CHANGELOG.md entry is its release, an unreleased entry stops no build but stops the packages' builds"
