# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Clang and libc++: every test, then the comparison of its roster's bytes with the GCC
# build's.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}" clang libc++-dev libc++abi-dev

step() {
  run_shown HACKING.md libcxx
  warning_free
}
