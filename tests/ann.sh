# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The short session that shows a roster at work, sourced by .ci/lib.sh and the package
# tests: it adds Ann and lists her.

# Runs the command $@ on the short session; fails (status 1, saying why on standard
# error) unless it lists Ann, with LF or CR LF line ends, and ends with status 1.
lists_ann() {
  local listing status=0
  listing=$(printf '1 Ann 7 17.5\n3\n5\n' | "$@") || status=$?
  if [ "$status" -ne 1 ]; then
    echo "$* ended with status $status, not 1" >&2
    return 1
  fi
  if ! grep -q '^ Pleas select a prosses : Ann / 7 // 17.5$' <<< "${listing//$'\r'/}"; then
    printf '%s did not list Ann:\n%s\n' "$*" "$listing" >&2
    return 1
  fi
}
