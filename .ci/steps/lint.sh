# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The format (clang-format), the code (clang-tidy, on the compile commands of the GCC
# build configured in the step's own folder, and clang-query for the fuzzing harness's
# rule), the scripts (shellcheck), and the licensing of every file as the field's tools
# read it (reuse lint; licensecheck).
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake g++ libgtest-dev clang-format clang-tidy clang-tools shellcheck reuse licensecheck

step() {
  clang-format --dry-run -Werror src/*.cpp tests/*.cpp tests/*.hpp tests/windows/*.cpp fuzz/*.cpp
  cmake -S . -B "$work/build" > /dev/null
  # One file a process, as many at once as there are processors. The tests' own
  # .clang-tidy leaves out the static analyzer, which took most of the time on them.
  printf '%s\n' src/main.cpp tests/*.cpp | xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p "$work/build"
  echo "no local object of main.cpp, as the fuzzing harness builds it, has a destructor that the harness's jump out of exit would skip"
  clang-query -f fuzz/frames.query src/main.cpp -- -std=c++17 -DROSTER_INPROCESS -Dmain=roster_main > "$work/frames.log" 2>&1 || true
  grep -qx '0 matches.' "$work/frames.log" || { cat "$work/frames.log"; fail "main.cpp holds the objects above, or clang-query could not read it"; }
  local scripts=(.ci/run .ci/step .ci/lib.sh .ci/steps/*.sh tests/*.sh package/changelog package/copyright package/release
                 package/linux-archive package/notice package/sign package/source-archive package/rpm-build-file fuzz/run.sh fuzz/interrupted.sh
                 fuzz/planted.sh)
  shellcheck -x "${scripts[@]}"
  echo "no pipeline ends in a reader that may stop before its writer has written everything (grep -q, -l or -m, head):"
  echo "the writer would die of SIGPIPE, which pipefail takes for a failed check"
  ! grep -nE '(^|[^|])\|[[:space:]]*(head|grep[[:space:]]([^|]*[[:space:]])?-[a-zA-Z]*[qlm])' "${scripts[@]}" .ci/Makefile ||
    fail "a pipeline above ends in a reader that may stop early: give it the writer's whole output first, as grep -q PATTERN <<< \"\$(COMMAND)\""
  echo "every file says its copyright and licence, in itself or in .reuse/dep5 (reuse lint), and licensecheck reads MIT in the program"
  reuse lint > "$work/reuse.log" 2>&1 || { cat "$work/reuse.log"; fail "reuse lint: the tree is not REUSE-compliant"; }
  tail -3 "$work/reuse.log"
  local read
  read=$(licensecheck src/main.cpp)
  [ "$read" = "src/main.cpp: MIT License" ] || fail "licensecheck reads no MIT licence in src/main.cpp: $read"
}
