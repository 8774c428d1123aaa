# shellcheck shell=bash
# The source archive, unpacked without .git, builds with README's first command the very
# roster of the GCC build, whose tests README's second command ran on the same sources.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs "${tested[@]}"

step() {
  echo "the source archive, unpacked without .git, builds with README's first command the very roster of the GCC build,"
  echo "whose tests README's second command ran on the same sources (the gcc step): they are not run twice on one program"
  local v
  v=$(project_version)
  mkdir -p "$work/unpacked" && tar xzf "$archive" -C "$work/unpacked"
  pushd "$work/unpacked/roster-$v" > /dev/null
  lists_ann run_shown README.md start
  warning_free
  cmp build/roster "$checkout/build/roster" || fail "the roster built from the source archive is not the GCC build's"
  popd > /dev/null
}
