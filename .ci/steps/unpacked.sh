# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The source archive, unpacked without .git, builds with README's first command the very
# roster of the GCC build, whose tests README's second command ran on the same sources.
# Its files have the mode 0644, or 0755 where git has them executable, and its folders
# 0755, all owned by 0; a release's holds roster.spec and debian/changelog too.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}"

step() {
  echo "the source archive, unpacked without .git, builds with README's first command the very roster of the GCC build,"
  echo "whose tests README's second command ran on the same sources (the gcc step): they are not run twice on one program"
  local v
  v=$(project_version)
  echo "the source archive's files are 0644, or 0755 where git has them executable, its folders 0755, all owned by 0"
  tar tvzf "$archive" | awk -v top="roster-$v/" '{ name = substr($6, length(top) + 1) } $1 ~ /^l/ { print "l", $2, name; next }
    { print $1, $2, name }' | grep -v '^d' | sort > "$work/modes"
  git ls-files -s | awk '{ mode = $1 == "100755" ? "-rwxr-xr-x" : $1 == "120000" ? "l" : "-rw-r--r--"; print mode, "0/0", $4 }' |
    { cat; ! released || printf -- '-rw-r--r-- 0/0 %s\n' roster.spec debian/changelog; } |
    sort > "$work/tracked"
  diff "$work/tracked" "$work/modes" || fail "the source archive's files have other modes than the above (< as they should be, > as they are)"
  ! tar tvzf "$archive" | grep -v '^drwxr-xr-x 0/0 ' | grep '^d' || fail "the source archive's folders above are not 0755, owned by 0"
  mkdir -p "$work/unpacked" && tar xzf "$archive" -C "$work/unpacked"
  pushd "$work/unpacked/roster-$v" > /dev/null
  lists_ann run_shown README.md start
  warning_free
  cmp build/roster "$checkout/build/roster" || fail "the roster built from the source archive is not the GCC build's"
  popd > /dev/null
}
