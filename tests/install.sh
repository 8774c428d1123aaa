#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix: roster must land in bin/ and its manual page
# in share/man/man1/, nothing else (the Debian-format copyright and changelog are the
# packages' own), and the page must render without a single warning. Installed with
# --strip, roster carries no .comment section (the compiler's name), as in the packages.
# Asked for with ROSTER_INSTALL_DOCS, the plain documents are installed too.
# Usage: install.sh SOURCE-DIR BUILD-DIR
set -u
source=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || { cat "$prefix/install.log"; exit 1; }
page=$prefix/share/man/man1/roster.1.gz
installed=$(cd "$prefix" && find . -type f ! -name install.log | LC_ALL=C sort | tr '\n' ' ')
[ "$installed" = "./bin/roster ./share/man/man1/roster.1.gz " ] || { echo "FAIL: the install step installed: $installed"; exit 1; }
[ -x "$prefix/bin/roster" ] || { echo "FAIL: bin/roster is not executable"; exit 1; }

cmake --install "$build" --strip --prefix "$prefix/stripped" > "$prefix/install.log" || { cat "$prefix/install.log"; exit 1; }
if command -v readelf > /dev/null && readelf -h "$prefix/bin/roster" > /dev/null 2>&1; then
  ! grep -q '\.comment' <<< "$(readelf -S "$prefix/stripped/bin/roster")" || { echo "FAIL: install --strip leaves a .comment section"; exit 1; }
  grep -q '\.comment' <<< "$(readelf -S "$prefix/bin/roster")" || { echo "FAIL: a plain install has no .comment section, so --strip proves nothing"; exit 1; }
fi

# The plain documents, when asked for.
if ! { cmake -S "$source" -B "$prefix/docs-build" -DBUILD_TESTING=OFF -DROSTER_INSTALL_DOCS=ON &&
  cmake --build "$prefix/docs-build" --target roster &&
  cmake --install "$prefix/docs-build" --prefix "$prefix/docs"; } > "$prefix/install.log" 2>&1; then
  cat "$prefix/install.log"
  exit 1
fi
for file in README.md CHANGELOG.md LICENSE; do
  cmp -s "$source/$file" "$prefix/docs/share/doc/roster/$file" || { echo "FAIL: ROSTER_INSTALL_DOCS did not install $file"; exit 1; }
done

command -v groff >/dev/null || { echo "skipped: groff is not installed (Debian: groff-base)"; exit 77; }
warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff warns about the manual page:"; echo "$warnings"; exit 1; }
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL: man warns about the manual page:"; echo "$warnings"; exit 1; }
fi
echo "ok: roster and roster.1.gz installed, and nothing else; the plain documents when asked for; the page renders cleanly"
