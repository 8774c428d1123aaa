# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The libFuzzer harness for 30 seconds on one processor: it times itself, beside the
# planted step, which takes the other.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake clang

step() {
  run_shown HACKING.md libfuzzer
  warning_free
}
