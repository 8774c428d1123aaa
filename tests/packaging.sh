# shellcheck shell=bash
# What the package tests share, sourced by them: a scratch folder, failing with a
# message, skipping where a tool is missing, and making a package from the sources in
# $source.

export LC_ALL=C.UTF-8  # sort, grep and the tools' messages the same in every locale
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Skips the test (status 77) unless every tool after $1 is installed ($1 names the Debian
# packages that have them), and when the tests run against another build: a package is
# made here from the sources, which that build changes nothing in.
needs() {
  local packages=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (Debian: $packages)"; exit 77; }
  done
  if [ -n "${ROSTER_UNDER_TEST:-}" ]; then
    echo "skipped: the package is made from the sources, not from the build under test ($ROSTER_UNDER_TEST)"
    exit 77
  fi
}

# Points $source at sources whose newest CHANGELOG.md entry releases the version of
# project(): the sources themselves, or, while work goes on under "## Unreleased", a
# copy of what packaging reads whose changelog is headed with that release, today.
releasable() {
  local version
  [ -z "$(cmake -D FACT=released -P "${source:?}/package/version.cmake")" ] || return 0
  version=$(cmake -D FACT=version -P "$source/package/version.cmake")
  mkdir "$work/released"
  cp -R "$source/CMakeLists.txt" "$source/CHANGELOG.md" "$source/LICENSE" "$source/README.md" "$source/src" \
    "$source/man" "$source/package" "$work/released/"
  sed -i "0,/^## .*\$/s//## $version ($(date -u +%F))/" "$work/released/CHANGELOG.md"
  echo "packaged from a copy whose CHANGELOG.md is headed \"$(cmake -D FACT=newest -P "$work/released/package/version.cmake")\""
  source=$work/released
}

# Packs the libraries that the packaging tools of this system derive from the program
# $1, as Debian's Depends: what dpkg-shlibdeps makes of it, empty where it is missing.
derived_depends() {
  command -v dpkg-shlibdeps > /dev/null || return 0
  mkdir -p "$work/shlibs/debian"
  printf 'Source: roster\n\nPackage: roster\nArchitecture: any\n' > "$work/shlibs/debian/control"
  (cd "$work/shlibs" && dpkg-shlibdeps -O "$1" 2> /dev/null) | sed -n 's/^shlibs:Depends=//p'
}

# Configures, builds and packages the sources with cpack's generator $3 in the scratch
# folder $1, at umask $2.
package() {
  (umask "$2" && cmake -S "${source:?}" -B "$work/$1" -DBUILD_TESTING=OFF && cmake --build "$work/$1" &&
    cd "$work/$1" && cpack -G "$3") > "$work/$1.log" 2>&1 || { cat "$work/$1.log"; fail "no package made in $1"; }
}

# lists_ann: the short session.
# shellcheck source=tests/ann.sh
. "$(dirname "${BASH_SOURCE[0]}")/ann.sh"
