# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# In a root of Debian unstable: README's two commands on the source archive, and the
# archive built by dpkg-buildpackage with its own debian/ (in_release, .ci/lib.sh).
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs mmdebstrap
needs_root

step() { in_release unstable; }
