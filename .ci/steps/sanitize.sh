# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Every test under AddressSanitizer and UndefinedBehaviorSanitizer.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}"

step() {
  run_shown HACKING.md sanitize
  warning_free
}
