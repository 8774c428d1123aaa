# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The AFL++ campaign, a change's or a release's, and its inputs replayed through the
# GCC and the libc++ builds. It makes build-fuzz/, which the interrupted campaigns use.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake g++ clang libc++-dev libc++abi-dev afl++ procps util-linux

step() {
  if released; then
    echo "a release's fuzzing campaign in process, and its inputs replayed through the GCC and the libc++ builds"
    run_shown HACKING.md fuzz-release
  else
    echo "a change's fuzzing campaign in process, and its inputs replayed through the GCC and the libc++ builds"
    run_shown HACKING.md fuzz
  fi
  local log left
  for log in build-fuzz/*.log; do warning_free "$log"; done
  left=$(pgrep -a -f "$checkout/build-fuzz/" || true)
  [ -z "$left" ] || fail "fuzz/run.sh, at the end of its inputs, left behind:"$'\n'"$left"
  echo "fuzz/run.sh, at the end of its inputs, left no process behind"
}
