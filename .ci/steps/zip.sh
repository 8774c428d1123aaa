# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The Windows archive, from the Windows build; unpacked into an empty folder, its
# roster.exe, the one the windows step tested, runs.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}" g++-mingw-w64-x86-64 wine wine64 python3 node-spdx-license-ids node-spdx-exceptions

step() {
  echo "the Windows archive, from the Windows build; unpacked into an empty folder, its roster.exe runs"
  run_shown HACKING.md zip
  local v
  v=$(project_version)
  mkdir -p "$work/unzipped" && (cd "$work/unzipped" && cmake -E tar xf "$checkout/build-windows/roster-$v-win64.zip")
  ls "$work/unzipped/roster-$v-win64/"{roster.exe,LICENSE.txt,README.txt,NOTICE.txt,roster.spdx.json} > /dev/null
  cmp "$work/unzipped/roster-$v-win64/roster.exe" build-windows/roster.exe ||
    fail "the ZIP's roster.exe is not the Windows build's, which the windows step tested"
  tests/notice-check.sh "$work/unzipped/roster-$v-win64/NOTICE.txt" build-windows/roster.map
  run_shown HACKING.md wine-start
  runs_alone "$work/unzipped/roster-$v-win64"
  wine_stopped
}
