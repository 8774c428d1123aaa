# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The fuzzing campaign interrupted in each stage, under load, leaves nothing behind.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake g++ clang libc++-dev libc++abi-dev afl++ procps util-linux

step() {
  echo "the campaign interrupted in each stage, under load, leaves nothing behind"
  run_shown HACKING.md interrupted
}
