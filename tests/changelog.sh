#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# package/changelog, the packages' changelogs made from CHANGELOG.md: each row a
# changelog, the format asked for, and what it writes, or "refused: " and what it says
# on standard error when it fails. \n in a row is a line feed; the rows are signed by
# "A <a@example.org>", which stands for the Maintainer of debian/control.
# Usage: tests/changelog.sh SOURCE-FOLDER
set -euo pipefail
script=$(realpath "$1/package/changelog")
maintainer=$(sed -n 's/^Maintainer: //p' "$1/debian/control")
work=$(mktemp -d "${TMPDIR:-/tmp}/roster-changelog-XXXXXX")
trap 'rm -rf "$work"' EXIT
same_day='## 1.1.0 (2024-02-29)\n\n- Second.\n\n## 1.0.0 (2024-02-29)\n\n- First, with a\n  second line.\n'
long="- $(printf 'word%.0s ' {1..20})end.\n"
rows=(
  "epoch|## 1.0.0 (1970-01-01)\n|0"
  "epoch|## 2.0.0 (2024-02-29)\n|1709164800"
  "epoch|$same_day|1709164860"
  "debian|$same_day|roster (1.1.0) unstable; urgency=medium\n\n  * Second.\n\n -- A <a@example.org>  Thu, 29 Feb 2024 00:01:00 +0000\n\nroster (1.0.0) unstable; urgency=medium\n\n  * First, with a second line.\n\n -- A <a@example.org>  Thu, 29 Feb 2024 00:00:00 +0000"
  "rpm|$same_day|* Thu Feb 29 2024 A <a@example.org> - 1.1.0-1\n- Second.\n\n* Thu Feb 29 2024 A <a@example.org> - 1.0.0-1\n- First, with a second line."
  "debian|## 1.0.0 (2001-12-31)\n\n$long|roster (1.0.0) unstable; urgency=medium\n\n  * word word word word word word word word word word word word word word word\n    word word word word word end.\n\n -- A <a@example.org>  Mon, 31 Dec 2001 00:00:00 +0000"
  "epoch|## 1.0.0 (2023-02-29)\n|refused: changelog: CHANGELOG.md:1: no such date: 2023-02-29"
  "epoch|## 1.0.0 (2024-13-01)\n|refused: changelog: CHANGELOG.md:1: no such date: 2024-13-01"
  "epoch|## 1.0.0 (2024-01-01)\n\n## 1.1.0 (2024-01-02)\n|refused: changelog: CHANGELOG.md:1: the releases must be listed newest first, but this one is earlier than the one below it"
  "debian|## Unreleased\n\n- Something.\n|refused: changelog: CHANGELOG.md:1: a release heading must read \"## VERSION (YYYY-MM-DD)\": ## Unreleased"
  "rpm|# Changelog\n\nNothing yet.\n|refused: changelog: CHANGELOG.md:1: no release heading"
)
failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r format changelog expected <<< "$row"
  printf '%b' "$changelog" > "$work/CHANGELOG.md"
  expected=$(printf '%b' "$expected")
  expected=${expected//A <a@example.org>/$maintainer}
  if said=$(cd "$work" && sh "$script" "$format" CHANGELOG.md 2> "$work/errors"); then
    got=$said
  else
    got="refused: $(cat "$work/errors")"
  fi
  if [ "$got" != "$expected" ]; then
    printf 'changelog %s of:\n%b\nwrote:\n%s\nbut should have written:\n%s\n\n' "$format" "$changelog" "$got" "$expected" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "${#rows[@]} changelogs written as they should be"
