# shellcheck shell=bash
# The libFuzzer harness for 30 seconds, and the faults planted where only the program's
# own reading of marks and UTF-16 goes, each to be found within 60 seconds: it times
# itself.
# shellcheck source=.ci/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
needs cmake clang

step() {
  run_shown HACKING.md libfuzzer
  warning_free
  echo "faults planted where only the program's own reading of marks and UTF-16 goes are found by the harness"
  run_shown HACKING.md planted
}
