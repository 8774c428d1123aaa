# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Each package built twice under reprotest's variations, from a fresh clone: the same
# bytes.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs reprotest disorderfs faketime cmake g++ dpkg-dev rpm g++-mingw-w64-x86-64 g++-aarch64-linux-gnu g++-arm-linux-gnueabihf \
  g++-i686-linux-gnu libc6-dev:arm64 libc6-dev:armhf libc6-dev:i386

step() {
  echo "each package built twice under reprotest's variations, from a fresh clone: the same bytes"
  git clone -q . "$work/clone"
  pushd "$work/clone" > /dev/null
  run_shown HACKING.md reprotest
  popd > /dev/null
}
