# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# roster.exe, cross-compiled, alone under wine; then the GCC build, given the Windows
# build's folder, runs every test against it under wine. It makes build-windows/, and
# configures build/ again, which the steps that read build/'s tests run before it.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}" g++-mingw-w64-x86-64 wine wine64

step() {
  echo "cross-compile for Windows; roster.exe runs alone; the GCC build's tests, the Windows build's own among them, run against it under wine"
  run_shown HACKING.md windows
  warning_free
  run_shown HACKING.md windows-register
  warning_free
  run_shown HACKING.md wine-start
  mkdir -p "$work/alone" && cp build-windows/roster.exe "$work/alone/" && runs_alone "$work/alone"
  run_shown HACKING.md windows-tests
  wine_stopped
}
