#!/usr/bin/env bash
# Installs the build into a scratch prefix: roster must land in bin/ and its manual page
# in share/man/man1/, and the page must render without a single warning. Installed with
# --strip, roster carries no .comment section (the compiler's name), as in the packages.
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || { cat "$prefix/install.log"; exit 1; }
page=$prefix/share/man/man1/roster.1.gz
for file in bin/roster share/man/man1/roster.1.gz share/doc/roster/copyright share/doc/roster/changelog.gz; do
  [ -f "$prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done
[ -x "$prefix/bin/roster" ] || { echo "FAIL: bin/roster is not executable"; exit 1; }

cmake --install "$build" --strip --prefix "$prefix/stripped" > "$prefix/install.log" || { cat "$prefix/install.log"; exit 1; }
if command -v readelf > /dev/null && readelf -h "$prefix/bin/roster" > /dev/null 2>&1; then
  ! readelf -S "$prefix/stripped/bin/roster" | grep -q '\.comment' || { echo "FAIL: install --strip leaves a .comment section"; exit 1; }
  readelf -S "$prefix/bin/roster" | grep -q '\.comment' || { echo "FAIL: a plain install has no .comment section, so --strip proves nothing"; exit 1; }
fi

command -v groff >/dev/null || { echo "skipped: groff is not installed (Debian: groff-base)"; exit 77; }
warnings=$(zcat "$page" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || { echo "FAIL: groff warns about the manual page:"; echo "$warnings"; exit 1; }
if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "FAIL: man warns about the manual page:"; echo "$warnings"; exit 1; }
fi
echo "ok: roster, roster.1.gz, copyright and changelog installed; the page renders cleanly"
