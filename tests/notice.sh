#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# package/notice, the notice of what a statically linked roster holds: each row a
# member that the linker took (source package, Debian package, file and member, no
# member for a start file) and the licence it must be listed under, or "refused: " and
# what the notice says on standard error when it stops. Each row is written with the
# project's table of licences, or, where its first field names a source package, with
# that table less the row of that package's main licence.
# Usage: tests/notice.sh SOURCE-FOLDER
set -euo pipefail
shopt -s extglob
script=$(realpath "$1/package/notice")
table=$(realpath "$1/package/licences/table")
work=$(mktemp -d "${TMPDIR:-/tmp}/roster-notice-XXXXXX")
# The time that the archives' makers give the notice's bill of materials.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}
trap 'rm -rf "$work"' EXIT
glibc='glibc 2.36-9|libc6-dev:amd64 2.36-9|/usr/lib/x86_64-linux-gnu'
gcc='gcc-12 12.2.0-14|libstdc++-12-dev:amd64 12.2.0-14|/usr/lib/gcc/x86_64-linux-gnu/12'
libgcc='gcc-14 14.2.0-19|libgcc-14-dev:arm64 14.2.0-19|/usr/lib/gcc/aarch64-linux-gnu/14'
cross='gcc-12-cross 12.2.0-14+deb12u1|libgcc-12-dev-armhf-cross:all 12.2.0-14+deb12u1cross1|/usr/lib/gcc-cross/arm-linux-gnueabihf/12'
mingw_gcc='gcc-mingw-w64 25.2|g++-mingw-w64-x86-64-win32:amd64 25.2|/usr/lib/gcc/x86_64-w64-mingw32/12-win32'
mingw='mingw-w64 10.0.0-3|mingw-w64-x86-64-dev:all 10.0.0-3|/usr/x86_64-w64-mingw32/lib'
# without | source | package | folder | file | member | licence or refusal
rows=(
  "|$glibc|libc.a|printf.o|LGPL-2.1-or-later (licences/LGPL-2.1, licences/glibc-LICENSES)"
  "|$glibc|rcrt1.o||LGPL-2.1-or-later (licences/LGPL-2.1, licences/glibc-LICENSES)"
  "|$glibc|libm-2.36.a|fegetround.o|LGPL-2.1-or-later (licences/LGPL-2.1, licences/glibc-LICENSES)"
  "|$glibc|libc.a|filedoalloc.o|LGPL-2.1-or-later AND BSD-3-Clause (licences/LGPL-2.1, licences/glibc-LICENSES)"
  "|$glibc|libc.a|wfiledoalloc.o|LGPL-2.1-or-later AND BSD-3-Clause (licences/LGPL-2.1, licences/glibc-LICENSES)"
  "|$glibc|libc.a|prof-freq.o|BSD-3-Clause (licences/glibc-LICENSES)"
  "|$gcc|libstdc++.a|ios_init.o|GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$gcc|libstdc++.a|floating_from_chars.o|GPL-3.0-or-later WITH GCC-exception-3.1 AND MIT (licences/GPL-3, licences/GCC-exception-3.1, licences/fast_float)"
  "|$gcc|libstdc++.a|floating_to_chars.o|GPL-3.0-or-later WITH GCC-exception-3.1 AND Apache-2.0 (licences/GPL-3, licences/GCC-exception-3.1, licences/Ryu, licences/Apache-2.0)"
  "|$gcc|libstdc++.a|cp-demangle.o|GPL-2.0-or-later WITH GCC-exception-2.0 (licences/GPL-2, licences/GCC-exception-2.0)"
  "|$libgcc|crtbeginS.o||GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$libgcc|libgcc.a|_udivmoddi4.o|GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$libgcc|libgcc.a|sfp-exceptions.o|GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$libgcc|libgcc.a|addtf3.o|LGPL-2.1-or-later WITH GCC-exception-2.0 (licences/LGPL-2.1, licences/GCC-exception-2.0)"
  "|$libgcc|libgcc.a|unordtf2.o|LGPL-2.1-or-later WITH GCC-exception-2.0 (licences/LGPL-2.1, licences/GCC-exception-2.0)"
  "|$libgcc|libgcc.a|fixunstfdi.o|LGPL-2.1-or-later WITH GCC-exception-2.0 (licences/LGPL-2.1, licences/GCC-exception-2.0)"
  "|$libgcc|libgcc.a|floatunsitf.o|LGPL-2.1-or-later WITH GCC-exception-2.0 (licences/LGPL-2.1, licences/GCC-exception-2.0)"
  "|$libgcc|libgcc.a|extendhftf2.o|LGPL-2.1-or-later WITH GCC-exception-2.0 (licences/LGPL-2.1, licences/GCC-exception-2.0)"
  "|$libgcc|libgcc.a|_fixunsxfdi.o|GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$cross|crtbeginT.o||GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$cross|libstdc++.a|floating_from_chars.o|GPL-3.0-or-later WITH GCC-exception-3.1 AND MIT (licences/GPL-3, licences/GCC-exception-3.1, licences/fast_float)"
  "|$mingw_gcc|libstdc++.a|floating_to_chars.o|GPL-3.0-or-later WITH GCC-exception-3.1 AND Apache-2.0 (licences/GPL-3, licences/GCC-exception-3.1, licences/Ryu, licences/Apache-2.0)"
  "|$mingw_gcc|libgcc.a|_chkstk_ms.o|GPL-3.0-or-later WITH GCC-exception-3.1 (licences/GPL-3, licences/GCC-exception-3.1)"
  "|$mingw|crt2.o||ZPL-2.1 (licences/mingw-w64-runtime)"
  "|$mingw|libmingwex.a|lib64_libmingwex_a-gdtoa.o|ZPL-2.1 AND LicenseRef-gdtoa (licences/mingw-w64-runtime)"
  "|$mingw|libmingwex.a|lib64_libmingwex_a-mingw_pformat.o|ZPL-2.1 AND LicenseRef-gdtoa (licences/mingw-w64-runtime)"
  "|$mingw|libmingwex.a|lib64_libmingwex_a-fopen64.o|ZPL-2.1 (licences/mingw-w64-runtime)"
  "|$mingw|libmsvcrt.a|libmsvcrt_defs00063.o|ZPL-2.1 (licences/mingw-w64-runtime)"
  "|libfoo 1.0-1|libfoo-dev:amd64 1.0-1|/usr/lib/x86_64-linux-gnu|libfoo.a|foo.o|refused: notice: package/licences/table has no row for the source package libfoo (its file /usr/lib/x86_64-linux-gnu/libfoo.a, member foo.o): find its licence in its copyright file and add it"
  "glibc|$glibc|libc.a|printf.o|refused: notice: package/licences/table has no row for the source package glibc (its file /usr/lib/x86_64-linux-gnu/libc.a, member printf.o): find its licence in its copyright file and add it"
  "glibc|$glibc|crt1.o||refused: notice: package/licences/table has no row for the source package glibc (its file /usr/lib/x86_64-linux-gnu/crt1.o): find its licence in its copyright file and add it"
  "gcc-12|$gcc|libstdc++.a|ios_init.o|refused: notice: package/licences/table has no row for the source package gcc-12 (its file /usr/lib/gcc/x86_64-linux-gnu/12/libstdc++.a, member ios_init.o): find its licence in its copyright file and add it"
  "mingw-w64|$mingw|libmingw32.a|lib64_libmingw32_a-gccmain.o|refused: notice: package/licences/table has no row for the source package mingw-w64 (its file /usr/x86_64-w64-mingw32/lib/libmingw32.a, member lib64_libmingw32_a-gccmain.o): find its licence in its copyright file and add it"
)
failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r without source package folder file member expected <<< "$row"
  rm -rf "$work/folder" && mkdir "$work/folder"
  mkdir -p "$work/licences" && cp "$(dirname "$table")"/* "$work/licences/"
  # shellcheck disable=SC2053 # the table's first field is a pattern
  while IFS= read -r line; do
    IFS=$'\t' read -r pattern file_pattern member_pattern _ <<< "$line"
    [[ -n $without && $without == $pattern && $file_pattern == '*' && $member_pattern == '*' ]] || printf '%s\n' "$line"
  done < "$table" > "$work/licences/table"
  printf '%s\t%s\t%s\t%s\n' "$source" "$package" "$folder/$file" "$member" > "$work/linked"
  if "$script" --table "$work/licences/table" "$work/linked" "roster for a test" "$work/folder" 2> "$work/errors"; then
    # The licence line above the member, and each text it names beside the notice.
    got=$(grep -B1 -xF "      ${member:-(the whole file)}" "$work/folder/NOTICE" | sed -n '1s/^    \(.*\):$/\1/p')
    while read -r text; do
      [ -s "$work/folder/$text" ] || got="$got, but $text is missing"
    done < <(grep -oE 'licences/[A-Za-z0-9_.-]+' <<< "$got")
  else
    got="refused: $(cat "$work/errors")"
    [ ! -e "$work/folder/NOTICE" ] || got="$got, but it wrote a NOTICE"
  fi
  if [ "$got" != "$expected" ]; then
    printf '%s of %s%s, with the table%s:\n  %s\nbut should be:\n  %s\n\n' "${member:-the whole file}" "$folder/$file" \
      "" "${without:+ less the main row of $without}" "$got" "$expected" >&2
    failed=1
  fi
done

# For Windows: NOTICE.txt and its texts as .txt files, each line ended by CR LF.
printf '%s\t%s\t%s\t%s\n' "mingw-w64 10.0.0-3" "mingw-w64-x86-64-dev:all 10.0.0-3" /usr/x86_64-w64-mingw32/lib/crt2.o "" > "$work/linked"
rm -rf "$work/folder" && mkdir "$work/folder"
"$script" --crlf "$work/linked" "roster for Windows" "$work/folder"
for file in "$work/folder/NOTICE.txt" "$work/folder/licences/mingw-w64-runtime.txt"; do
  if [ ! -f "$file" ] || grep -qv $'\r$' "$file"; then
    echo "$(basename "$file"): missing, or a line of it does not end in CR LF" >&2
    failed=1
  fi
done
grep -qF '(licences/mingw-w64-runtime.txt):' "$work/folder/NOTICE.txt" || { echo "NOTICE.txt names its text without .txt" >&2; failed=1; }
[ "$failed" -eq 0 ] && echo "${#rows[@]} members listed under their licences, and the notice for Windows in its form"
