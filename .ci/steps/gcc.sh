# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# README's two commands and its pipe, on the fresh clone, and the contributor's loop of
# HACKING.md. It makes build/, the GCC build that other steps use.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}"

step() {
  echo "the README's first command, on a short session, then README's pipe to the program it built"
  lists_ann run_shown README.md start
  warning_free
  lists_ann run_shown README.md pipe
  echo "the README's second command: every test; with every tool there, only the tests that README names skip"
  run_shown README.md test
  warning_free
  local skipped expected=RandomSessions.DamagedOnesGiveTheSameBytesFromEveryBuild
  released || expected+=$'\n'version_set_once
  skipped=$(sed -n '/^The following tests did not run:$/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) (Skipped)$/\1/p' "$work/shown" | sort)
  [ "$skipped" = "$(sort <<< "$expected")" ] ||
    fail "README's second command skipped other tests than README says:"$'\n'"$skipped"
  grep -qE '^TimeOut: [1-9][0-9]*$' build/DartConfiguration.tcl || fail "ctest gives a test no time limit of its own"
  echo "without a Windows build given, no test of the Windows build is registered, to skip"
  if ! grep -q '^ROSTER_WINDOWS_BUILD:PATH=.' build/CMakeCache.txt; then
    ! grep -E "Windows|Wine|Console" <<< "$(ctest --test-dir build -N)" ||
      fail "the build for Linux registered tests of the Windows build (above), which could only skip there"
  fi
  echo "HACKING.md's loop: the build, the quick tests, one file and one row of tests"
  run_shown HACKING.md build
  warning_free
  run_shown HACKING.md quick
  run_shown HACKING.md one-file
  grep -q '^\[  PASSED  \] 1 test\.$' "$work/shown" || fail "the filter did not run exactly one row"
}
