# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What CI's steps share, sourced by each step's file (.ci/steps/NAME.sh) when .ci/step
# runs it: where a step works, the Debian packages it needs, how it runs the documents'
# commands and checks the builds, and how it cleans up after itself.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The checkout, named whole; the run's scratch folder, which .ci/run makes and removes;
# this step's own folder in it.
# shellcheck disable=SC2034  # for the steps
checkout=$(pwd -P)
scratch=${ROSTER_CI_SCRATCH:?.ci/run runs the steps}
work=$scratch/${ROSTER_CI_STEP:?.ci/step runs a step}
# The source archive of the committed tree, made once a run (.ci/Makefile).
archive=$scratch/archive/roster.tar.gz

# lists_ann: the short session of adding Ann and listing her.
# shellcheck source=tests/ann.sh
. tests/ann.sh

# ---- What a step declares

# The Debian packages the step uses; .ci/step installs those missing before it runs.
needed=()
needs() { needed+=("$@"); }
# What the build and README's second command, every test, use.
tested=(cmake g++ libgtest-dev valgrind groff-base strace dpkg-dev debhelper file lintian devscripts rpm rpmlint cpio
        elfutils unicode-data locales-all fakeroot procps)
# Whether the step needs root (to make an account or scratch roots, or to mount and
# chroot); without root .ci/step skips it, saying so.
root_needed=
# shellcheck disable=SC2034  # for .ci/step
needs_root() { root_needed=yes; }

# ---- Installing

# Runs the command $@ holding the run's lock on the package database, which one apt or
# dpkg at a time may change; apt waits up to ten minutes for another job's hold on it.
with_packages_locked() {
  local lock
  exec {lock}> "$scratch/packages.lock"
  flock "$lock"
  echo 'DPkg::Lock::Timeout "600";' > "$scratch/apt.conf"
  APT_CONFIG=$scratch/apt.conf "$@"
  exec {lock}>&-
}
# Installs the Debian packages named that are missing, as root or through sudo, adding
# the foreign architectures that they name (libc6-dev:arm64).
install_missing() {
  local package missing=() as_root=() architecture
  for package in "$@"; do
    grep -q "ok installed" <<< "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo > /dev/null || {
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ${missing[*]}) or install sudo, then run again." >&2
      exit 1
    }
    as_root=(sudo)
  fi
  echo "installing: ${missing[*]}"
  for architecture in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\(.*\)/\1/p' | sort -u); do
    grep -qx "$architecture" <<< "$(dpkg --print-foreign-architectures)" || "${as_root[@]}" dpkg --add-architecture "$architecture"
  done
  "${as_root[@]}" env APT_CONFIG="$APT_CONFIG" apt-get update
  "${as_root[@]}" env APT_CONFIG="$APT_CONFIG" DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# ---- Running the documents' commands

# Passes a command's output on through a pipe, as a log or a pager takes it, keeping a
# copy in $work/shown: a command that leaves a process holding its output never
# returns here.
shown() { tee "$work/shown"; }
# Fails with the message $*.
fail() { echo "$*" >&2; exit 1; }

# The commands of the block of document $1 that the line <!-- ci: $2 --> heads, one a
# line.
commands_of() {
  awk -v tag="<!-- ci: $2 -->" '
    $0 == tag { headed = 1; next }
    headed && $0 == "```sh" { inside = 1; next }
    inside && $0 == "```" { exit }
    inside' "$1"
}
# Those commands as one command line that runs them in turn, up to the first that fails.
chained() { commands_of "$@" | sed ':a;N;$!ba;s/\n/ \&\& /g'; }
# Runs those commands in this shell, as a reader types them, each with its output
# through a pipe, as a log takes it (shown); a line that only sets variables writes
# nothing and stays in this shell. Standard input is this function's.
run_shown() {
  local commands command
  commands=$(commands_of "$@")
  [ -n "$commands" ] || fail "$1 shows no command under <!-- ci: $2 -->"
  while IFS= read -r command <&3; do
    echo "\$ $command"
    if [[ "$command" =~ ^[A-Za-z_][A-Za-z0-9_]*=\$\(.*\)$|^export\  ]]; then
      eval "$command"
    else
      { eval "$command"; } 2>&1 | shown
    fi
  done 3<<< "$commands"
}

# ---- Checking the builds

# Fails when the output shown last, or the log $1, holds a compiler's or a linker's
# warning, as GCC, Clang and the GNU linkers write one: at a place in a file, or after
# the tool's name. This is CI's one rule for warnings, applied to every build it makes;
# the builds themselves leave warnings as warnings, as a builder gets them.
warning_free() {
  local tool='([^ ]*/)?([a-z0-9_.+-]*-)?(ld|ld[.](bfd|gold|lld)|cc1plus|collect2|lto1|lto-wrapper|g[+][+]|c[+][+]|clang[+][+])(-[0-9]+)?'
  ! grep -E "^([^ :]+:[0-9]+(:[0-9]+)?|$tool): warning: " "${1:-$work/shown}" ||
    fail "the build above gave warnings, which CI takes for errors"
}
# Runs the build command $2..., named $1, with its output in a log that is shown only
# when the build fails; then fails on a warning in that log.
build_logged() {
  local what=$1
  shift
  "$@" > "$work/build.log" 2>&1 || { cat "$work/build.log"; fail "$what failed"; }
  warning_free "$work/build.log"
}
# The project's version, from project().
project_version() { cmake -D FACT=version -P package/version.cmake; }
# Whether the tree is a release: the newest entry of CHANGELOG.md releases that version.
released() { [ -n "$(cmake -D FACT=released -P package/version.cmake)" ]; }

# ---- Wine and the roots of other Debian releases

# Stops the wine server that HACKING.md's wine-start started, as its wine-stop shows,
# and removes its prefix.
wine_stopped() {
  run_shown HACKING.md wine-stop
  wineserver --wait || true
  rm -rf "$WINEPREFIX"
  unset WINEPREFIX
}
# Runs the roster.exe in folder $1 under wine on the short session.
runs_alone() {
  (cd "$1" && lists_ann wine roster.exe)
}

# The file systems mounted into the roots of other Debian releases, to be unmounted.
mounted=()
# Unmounts them.
leave_root() {
  local mount
  for mount in "${mounted[@]}"; do
    umount -l "$mount" || true
  done
  mounted=()
}

# ---- The distribution builds

# What has made and checked the packages from these sources on this machine in this run,
# for the distribution builds' ROSTER_SOURCES_CHECKED: the gcc step's tests, where the
# run has that step; otherwise nothing, and the builds' tests check them again.
checked_by_gcc() { [[ " ${ROSTER_CI_STEPS:-} " != *" gcc "* ]] || echo "the gcc step's tests"; }
# Fails unless both tests of roster's own packages skipped in the test log $1 of the build
# named $2, where checked_by_gcc gave its ROSTER_SOURCES_CHECKED.
skipped_as_checked() {
  [ -z "$(checked_by_gcc)" ] || [ "$(grep -c "^skipped: the packages are made from the sources, which " "$1")" = 2 ] ||
    fail "the tests of roster's own packages did not both skip where ROSTER_SOURCES_CHECKED said ($2)"
}
# The Debian builds' DEB_BUILD_OPTIONS: as many jobs as there are processors. Each build's
# log begins with it, as a build daemon's log does, for blhc, which otherwise looks for a
# compiler's command no further than 10 lines after CMake's line for the object it makes,
# and so takes a parallel build's for a build that hides its flags.
parallel=parallel=$(nproc)

# ---- Other Debian releases
#
# Debian 13 and Debian unstable, each in a root made from the Debian archive that this
# machine's apt uses, with mmdebstrap, and kept in /var/cache/roster-ci for the next run
# here. The archive's copy of unstable may be older than its Release file allows, so its
# date is not checked.

# What the roots hold: the build, the tests' tools and the Debian packaging's.
root_packages=(build-essential "${tested[@]}" debhelper blhc)

# The Debian archive that this machine's apt uses.
debian_mirror() {
  # shellcheck disable=SC2016  # apt's own fields, not the shell's
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
    awk '$2 !~ /-(security|updates|backports)$/ && !found { print $1; found = 1 }'
}

# The root of Debian's suite $1, made when it is not kept yet, with what it holds
# installed and /proc and the terminals mounted into it.
release_root() {
  local suite=$1 root=/var/cache/roster-ci/$1 mirror
  if [ ! -f "$root/etc/debian_version" ]; then
    # apt reads the package database too, which another step may be changing.
    mirror=$(with_packages_locked debian_mirror)
    [ -n "$mirror" ] || fail "apt names no Debian archive to make the root of $suite from"
    rm -rf "$root.new" && mkdir -p /var/cache/roster-ci
    mmdebstrap --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' \
      --include="$(IFS=,; echo "${root_packages[*]}")" "$suite" "$root.new" "$mirror" > "$work/mmdebstrap.log" 2>&1 ||
      { tail -30 "$work/mmdebstrap.log"; fail "mmdebstrap could not make the root of $suite"; }
    mv "$root.new" "$root"
  fi
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
  # mmdebstrap leaves no package lists behind: a kept root that lacks a package now
  # wanted reads them again first.
  local package missing=()
  for package in "${root_packages[@]}"; do
    # shellcheck disable=SC2016  # dpkg-query's own field
    grep -q "ok installed" <<< "$(chroot "$root" dpkg-query -W -f='${Status}' "$package" 2> /dev/null)" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing into the root of $suite: ${missing[*]}"
    chroot "$root" sh -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"' \
      install "${missing[@]}" > "$work/root.log" 2>&1 || { tail -30 "$work/root.log"; fail "the root of $suite lacks its packages"; }
  fi
}


# In the root of Debian's suite $1: the source archive unpacked, README's two commands run
# as written (on the short session, and every test, with CI set), and the archive built
# by dpkg-buildpackage with its own debian/, unpatched, with Debian's default flags, in
# another locale, every test run; blhc has nothing to say of its log.
in_release() {
  local suite=$1 root=/var/cache/roster-ci/$1 v
  v=$(project_version)
  release_root "$suite"
  echo "Debian $suite: $(chroot "$root" g++ --version | sed -n 1p), $(chroot "$root" cmake --version | sed -n 1p)"
  rm -rf "$root/build" && mkdir -p "$root/build/readme" "$root/build/debian"
  tar xzf "$archive" -C "$root/build/readme"
  tar xzf "$archive" -C "$root/build/debian"
  echo "README's two commands, as written, in Debian $suite"
  local first second
  first=$(chained README.md start)
  second=$(chained README.md test)
  {
    chroot "$root" env CI=true bash -c "cd /build/readme/roster-$v && . tests/ann.sh && lists_ann sh -c '$first' && $second"
  } 2>&1 | shown
  warning_free
  echo "the source archive built by dpkg-buildpackage with its own debian/ and Debian's default flags, in Debian $suite"
  chroot "$root" env ROSTER_SOURCES_CHECKED="README's second command in Debian $suite" DEB_BUILD_MAINT_OPTIONS= CI=true LC_ALL=et_EE.UTF-8 \
    bash -c "cd /build/debian/roster-$v && echo DEB_BUILD_OPTIONS=$parallel && DEB_BUILD_OPTIONS=$parallel dpkg-buildpackage -us -uc -b" > "$work/$suite.log" 2>&1 ||
    { tail -150 "$work/$suite.log"; fail "dpkg-buildpackage failed in Debian $suite"; }
  warning_free "$work/$suite.log"
  grep -E '^[0-9]+% tests passed' "$work/$suite.log"
  cp "$work/$suite.log" "$root/build/debian/build.log"
  chroot "$root" blhc /build/debian/build.log || fail "blhc found the builder's flags missing in Debian $suite"
  leave_root
}

# Cleans up after the step, however it ends: the mounts, and the wine server with its
# programs, if one was started.
step_finished() {
  local status=$?
  leave_root
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver --kill || true
    wineserver --wait || true
    rm -rf "$WINEPREFIX"
  fi
  exit "$status"
}
trap step_finished EXIT
mkdir -p "$work"
