#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Runs rpmlint on the build files and packages FILE... with the project's settings and
# filters (package/rpmlint.toml, package/roster.rpmlintrc), and with the filters that
# this system's rpm and rpmlint need, each for its reason; prints what it says, and
# fails unless it says not one error or warning.
# Usage: tests/rpmlint.sh FILE...
set -euo pipefail
package=$(dirname "$0")/../package
filters=$(mktemp "${TMPDIR:-/tmp}/roster-rpmlintrc-XXXXXX")
trap 'rm -f "$filters"' EXIT
cp "$package/roster.rpmlintrc" "$filters"
# rpmlint 2.4 (Debian 12's) compares each program's name with the section of each
# manual page ("1"), not with the page's name, so it warns for every program, and for
# roster, whose roster.1.gz is in the package; later versions do not, and call a filter
# of that warning unused.
if grep -q '^2\.4\.' <<< "$(rpmlint --version 2> /dev/null)"; then
  echo 'addFilter("no-manual-page-for-binary")' >> "$filters"
fi
# An rpm that makes no debuginfo package, as Debian 12's, strips only the debugging
# sections (brp-strip -g), and the symbols stay; one that does moves them there.
if [ -z "$(rpm --eval '%{?_enable_debug_packages}')" ]; then
  echo 'addFilter("unstripped-binary-or-object")' >> "$filters"
fi
said=$(rpmlint --config "$package/rpmlint.toml" --rpmlintrc "$filters" "$@" 2>&1) || true
echo "$said"
grep -q ' 0 errors, 0 warnings' <<< "$said"
