#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# A coverage-guided fuzzing campaign on roster's dialogue, run in process, then a replay
# of everything it kept through the GCC/libstdc++ and the Clang/libc++ builds.
#
# Usage: fuzz/run.sh [INPUTS]      (from anywhere; INPUTS, of the whole campaign,
#                                   defaults to 400000)
#
# AFL++ drives fuzz/harness.cpp, which runs the whole dialogue on each input inside one
# process (inputs in shared memory, AFL++'s libFuzzer driver), built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and once more for CmpLog. One
# afl-fuzz instance for each processor the script may run on, two to eight, each with a
# fixed seed, start from the sessions in fuzz/seeds with the tokens of fuzz/roster.dict,
# and share the inputs among them. The campaign is bounded by its inputs, not by time:
# on a busy machine it takes longer and proves the same. Before the campaign, the
# in-process rate and that of the ordinary roster, started anew for every input, are
# measured over a fixed number of inputs, at once, and printed. Everything goes to
# build-fuzz/ (or to the folder named by ROSTER_FUZZ_OUT). Exits 1 when a seed or an
# input found crashes or hangs the ordinary instrumented roster on its standard input,
# naming the input and the command that replays it; when an input fails inside the
# harness alone (a fault of the harness); or when the two builds answer any input of the
# campaign differently (standard output, standard error or exit status); 2 when it could
# not fuzz at all. Every input that afl-fuzz kept as a crash or a hang is run again on
# its own, and fails the run only when it crashes or still runs after 10 seconds, so
# that an input that was only slow on a busy machine fails nothing. However the run ends
# (its inputs done, a finding, Ctrl-C, SIGTERM or SIGHUP, even SIGKILL), it leaves no
# process behind: not afl-fuzz, nor a fork server or a stopped child of one. Needs
# Debian's afl++, clang, libc++-dev, libc++abi-dev, cmake and g++, and a PID namespace
# (util-linux's unshare; for an ordinary account, user namespaces, which Debian allows).
set -euo pipefail

# The campaign runs in a PID namespace of its own, whose first process is the script
# itself run again (ROSTER_FUZZ_IN=campaign). When that process ends, the kernel ends
# every other process of the namespace, stopped ones too, before the process can be
# waited for: so nothing the campaign started can outlive it, at whatever moment it was
# interrupted, which no search of /proc for its processes could promise (afl-fuzz's fork
# servers run in sessions of their own, and can be between a fork and an exec when the
# search looks). The script's own process stays outside, as the namespace's first
# process's parent: `unshare --pid` without --fork puts only its children in the new
# namespace, so this shell must start the campaign before it forks anything else. A
# signal that ends the script ends the campaign with SIGKILL, the one signal that the
# first process of a namespace cannot ignore, and the campaign is started with a parent
# death signal, so that it ends even when the script is killed outright.
case ${ROSTER_FUZZ_IN:-} in
  "")
    as=()
    [ "$(id -u)" -eq 0 ] || as=(--user --map-root-user)
    why=$(unshare "${as[@]}" --pid --fork true 2>&1) ||
      { echo "fuzz: cannot give the campaign a PID namespace of its own: $why" >&2; exit 2; }
    ROSTER_FUZZ_IN=outside exec unshare "${as[@]}" --pid -- "$BASH" "$0" "$@"
    ;;
  outside)
    trap '{ kill -KILL "$!" || true; wait; } 2> /dev/null; exit 130' INT
    trap '{ kill -KILL "$!" || true; wait; } 2> /dev/null; exit 143' TERM
    trap '{ kill -KILL "$!" || true; wait; } 2> /dev/null; exit 129' HUP
    ROSTER_FUZZ_IN=campaign setpriv --pdeathsig KILL -- "$BASH" "$0" "$@" &
    status=0
    wait "$!" || status=$?
    exit "$status"
    ;;
esac
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

cd "$(dirname "$0")/.."
inputs=${1:-400000}
# One instance for each processor that the script may run on (nproc without the
# OpenMP variables, which it would honour), two at least and eight at most.
instances=$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)
instances=$((instances < 2 ? 2 : instances > 8 ? 8 : instances))
out=${ROSTER_FUZZ_OUT:-build-fuzz}
mkdir -p "$out"
out=$(cd "$out" && pwd -P)  # named whole, so that every process of the campaign names it

# Waits for the jobs $@, started at once, and exits 2 when any of them failed.
all_done() {
  local job
  for job; do
    wait "$job" || exit 2
  done
}

# Configures and builds the target $2 alone in $out/$1 with the cmake arguments that
# follow; the log is shown only when the build fails.
build() {
  local name=$1 target=$2
  shift 2
  { cmake -S . -B "$out/$name" -DBUILD_TESTING=OFF "$@" && cmake --build "$out/$name" --target "$target"; } \
    > "$out/$name.log" 2>&1 || { cat "$out/$name.log"; echo "fuzz: the $name build failed" >&2; exit 2; }
}
echo "fuzz: building the harness twice and roster three ways in $out/, all at once"
afl=(-DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=RelWithDebInfo)
builds=()  # the builds, each of a program or two, waited for in turn
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 build harness roster_fuzz "${afl[@]}" -DROSTER_FUZZ=ON &
builds+=($!)
AFL_LLVM_CMPLOG=1 build harness-cmplog roster_fuzz "${afl[@]}" -DROSTER_FUZZ=ON &
builds+=($!)
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 build afl roster "${afl[@]}" &
builds+=($!)
build gcc roster -DCMAKE_CXX_COMPILER=g++ &
builds+=($!)
build libcxx roster --preset libcxx &
builds+=($!)
all_done "${builds[@]}"

# Fails on an input that crashes the instrumented build, or that still runs after 10
# seconds, naming the input and the command that replays it. $1 says where it came from.
judge() {
  local status=0
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 timeout 10 "$out/afl/roster" < "$2" > /dev/null 2>&1 || status=$?
  if [ "$status" -eq 124 ]; then
    echo "fuzz: $1 that hangs; replay it with: $out/afl/roster < '$2'" >&2
    exit 1
  elif [ "$status" -gt 128 ]; then
    echo "fuzz: $1 that crashes (status $status); replay it with: $out/afl/roster < '$2'" >&2
    exit 1
  fi
}
for input in fuzz/seeds/*; do
  judge "a seed" "$input"
done

export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
common=(-t 2000 -i fuzz/seeds -x fuzz/roster.dict)

# Runs afl-fuzz on $3 inputs of the program $2, with its results in $out/rate-$1.
rate() {
  rm -rf "$out/rate-$1"
  afl-fuzz -E "$3" -s 1 "${common[@]}" -o "$out/rate-$1" -- "$2" > "$out/rate-$1.log" 2>&1 ||
    { tail -30 "$out/rate-$1.log"; echo "fuzz: afl-fuzz could not run $2" >&2; exit 2; }
}
# The inputs a second that it reached.
rate_of() { sed -n 's/^execs_per_sec *: *//p' "$out/rate-$1/default/fuzzer_stats"; }
echo "fuzz: afl-fuzz on two programs at once, a fixed number of inputs each, to compare their rates"
rate harness "$out/harness/roster_fuzz" 50000 &
rates=($!)
rate forked "$out/afl/roster" 2000 &
rates+=($!)
all_done "${rates[@]}"
inprocess=$(rate_of harness)
forked=$(rate_of forked)
echo "fuzz: inputs a second: $inprocess in process," \
     "$forked with a new roster process for each ($(awk -v a="$inprocess" -v b="$forked" 'BEGIN { printf "%.0f", a / b }') times as many)"

each=$((inputs / instances))
echo "fuzz: $inputs inputs of afl-fuzz in process, in $instances instances of $each"
findings=$out/findings
rm -rf "$findings"
# The main instance also runs the deterministic stages (every dictionary token at every
# place, among others) and CmpLog, which solves comparisons; the others only mutate at
# random. Each has its own fixed seed.
names=(main)
afl-fuzz -M main -D -s 1 -E "$each" "${common[@]}" -o "$findings" -c "$out/harness-cmplog/roster_fuzz" -- "$out/harness/roster_fuzz" \
  > "$out/afl-fuzz-main.log" 2>&1 &
fuzzers=($!)  # the afl-fuzz instances, waited for in turn
for ((n = 2; n <= instances; n++)); do
  names+=("second-$n")
  afl-fuzz -S "second-$n" -s "$n" -E "$each" "${common[@]}" -o "$findings" -- "$out/harness/roster_fuzz" \
    > "$out/afl-fuzz-second-$n.log" 2>&1 &
  fuzzers+=($!)
done
status=0
for job in "${fuzzers[@]}"; do
  wait "$job" || status=$?
done
for instance in "${names[@]}"; do
  stats=$findings/$instance/fuzzer_stats
  if [ "$status" -ne 0 ] || [ ! -f "$stats" ]; then
    tail -30 "$out/afl-fuzz-$instance.log"
    echo "fuzz: afl-fuzz did not run to its end (status $status)" >&2
    exit 2
  fi
  echo "fuzz: $instance:"
  grep -E '^(execs_done|execs_per_sec|stability|corpus_count|bitmap_cvg|saved_crashes|saved_hangs) ' "$stats" | sed 's/^/fuzz:   /'
done

# afl-fuzz keeps what it took for a crash or a hang; each is judged again on its own
# through the ordinary instrumented roster, so that a finding is the real program's and
# a run that was only slow on a busy machine fails nothing. One that fails only in the
# harness is a fault of the harness.
for input in "$findings"/*/crashes/id:* "$findings"/*/hangs/id:*; do
  [ -e "$input" ] || continue
  judge "an input found by afl-fuzz" "$input"
  status=0
  ASAN_OPTIONS=abort_on_error=1 timeout 10 "$out/harness/roster_fuzz" "$input" > /dev/null 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "fuzz: a fault of the harness, not of roster (status $status in the harness, none in roster): $input" >&2
    echo "fuzz: replay it with: $out/harness/roster_fuzz '$input'" >&2
    exit 1
  fi
  echo "fuzz: afl-fuzz kept $input, but on its own it neither crashes nor hangs"
done

echo "fuzz: replaying the campaign's inputs through the GCC and the Clang/libc++ builds, at once"
inputs=("$findings"/*/queue/id:*)
# Runs every input through the build $1, keeping each one's standard output and error
# and exit status in $out/replay-$1/N.out, N.err and N.status.
replay() {
  local n status
  rm -rf "$out/replay-$1" && mkdir "$out/replay-$1"
  for n in "${!inputs[@]}"; do
    status=0
    "$out/$1/roster" < "${inputs[n]}" > "$out/replay-$1/$n.out" 2> "$out/replay-$1/$n.err" || status=$?
    echo "$status" > "$out/replay-$1/$n.status"
  done
}
replay gcc &
replays=($!)
replay libcxx &
replays+=($!)
all_done "${replays[@]}"
declare -A part_name=([out]="standard output" [err]="standard error" [status]="exit status")
for n in "${!inputs[@]}"; do
  input=${inputs[n]}
  for build in gcc libcxx; do
    status=$(< "$out/replay-$build/$n.status")
    [ "$status" -le 128 ] || { echo "fuzz: the $build build crashed (status $status) on $input" >&2; exit 1; }
  done
  for part in out err status; do
    cmp -s "$out/replay-gcc/$n.$part" "$out/replay-libcxx/$n.$part" || {
      echo "fuzz: the two builds differ in ${part_name[$part]} on $input" >&2
      echo "fuzz: compare $out/gcc/roster < '$input' with $out/libcxx/roster < '$input'" >&2
      exit 1
    }
  done
done
echo "fuzz: no crash, no hang; the two builds gave the same bytes on all ${#inputs[@]} inputs"
