# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The libFuzzer harness on a fixed number of inputs.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake clang

step() {
  run_shown HACKING.md libfuzzer
  warning_free
}
