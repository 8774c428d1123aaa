# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Each block of commands that README.md and HACKING.md show is headed by a name, and a
# step runs it by that name.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

step() {
  echo "each block of commands that README.md and HACKING.md show is headed by the name that a step of .ci/ runs it by"
  local document tag
  for document in README.md HACKING.md; do
    grep -q '^```sh$' "$document" || fail "$document shows no command"
    ! grep -n -B1 '^```sh$' "$document" | grep -E '^[0-9]+-' | grep -vE '^[0-9]+-<!-- ci: [a-z0-9-]+ -->$' ||
      fail "$document shows the blocks of commands above without a line <!-- ci: NAME --> before them"
    while IFS= read -r tag; do
      [ "$(grep -cxF "<!-- ci: $tag -->" "$document")" = 1 ] || fail "$document names two blocks $tag"
      grep -qE "(run_shown|commands_of|chained) $document $tag( |\$|\))" .ci/lib.sh .ci/steps/*.sh ||
        fail "$document shows commands ($tag) that no step of .ci/ runs"
    done < <(sed -n 's/^<!-- ci: \([a-z0-9-]*\) -->$/\1/p' "$document")
  done
}
