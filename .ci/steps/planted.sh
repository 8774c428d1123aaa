# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The faults planted where only the program's own reading of marks and UTF-16 goes, each
# to be found by the libFuzzer harness within a fixed number of inputs.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake clang

step() {
  echo "faults planted where only the program's own reading of marks and UTF-16 goes are found by the harness"
  run_shown HACKING.md planted
}
