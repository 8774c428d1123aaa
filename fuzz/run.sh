#!/usr/bin/env bash
# A coverage-guided fuzzing campaign against roster's standard input, then a replay of
# everything it kept through the GCC/libstdc++ and the Clang/libc++ builds.
#
# Usage: fuzz/run.sh [SECONDS]      (from anywhere; SECONDS defaults to 120)
#
# roster is built for AFL++ with AddressSanitizer and UndefinedBehaviorSanitizer, and
# once more for CmpLog; two afl-fuzz instances, each with a fixed seed, start from the
# sessions in fuzz/seeds with the tokens of fuzz/roster.dict. Everything goes to
# build-fuzz/ (or to the folder named by ROSTER_FUZZ_OUT). Exits 1 when a seed or an
# input found crashes or hangs, naming the input and the command that replays it, or
# when the two builds answer any input of the campaign differently (standard output,
# standard error or exit status); 2 when it could not fuzz at all. A slow machine finds
# less in the same time, but what it finds is judged the same way: every input that
# afl-fuzz kept as a crash or a hang is run again on its own, and fails the run only
# when it crashes or still runs after 10 seconds.
# Needs Debian's afl++, clang, libc++-dev, libc++abi-dev, cmake and g++.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
out=${ROSTER_FUZZ_OUT:-build-fuzz}
mkdir -p "$out"

# Configures and builds roster alone in $out/$1 with the cmake arguments that follow;
# the log is shown only when the build fails.
build() {
  local name=$1
  shift
  { cmake -S . -B "$out/$name" -DBUILD_TESTING=OFF "$@" && cmake --build "$out/$name" --target roster; } \
    > "$out/$name.log" 2>&1 || { cat "$out/$name.log"; echo "fuzz: the $name build failed" >&2; exit 2; }
}
echo "fuzz: building roster four ways in $out/"
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 build afl -DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
AFL_LLVM_CMPLOG=1 build cmplog -DCMAKE_CXX_COMPILER=afl-clang-fast++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
build gcc -DCMAKE_CXX_COMPILER=g++
build libcxx -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++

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

echo "fuzz: $seconds seconds of afl-fuzz, on two cores"
findings=$out/findings
rm -rf "$findings"
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
# The main instance also runs the deterministic stages (every dictionary token at every
# place, among others) and CmpLog, which solves comparisons; the second only mutates at
# random. Each has its own fixed seed.
common=(-V "$seconds" -t 2000 -i fuzz/seeds -o "$findings" -x fuzz/roster.dict)
afl-fuzz -M main -D -s 1 "${common[@]}" -c "$out/cmplog/roster" -- "$out/afl/roster" > "$out/afl-fuzz-main.log" 2>&1 &
main=$!
afl-fuzz -S second -s 2 "${common[@]}" -- "$out/afl/roster" > "$out/afl-fuzz-second.log" 2>&1 &
second=$!
trap 'kill "$main" "$second" 2> /dev/null || true' EXIT
status=0
wait "$main" || status=$?
wait "$second" || status=$?
for instance in main second; do
  stats=$findings/$instance/fuzzer_stats
  if [ "$status" -ne 0 ] || [ ! -f "$stats" ]; then
    tail -30 "$out/afl-fuzz-$instance.log"
    echo "fuzz: afl-fuzz did not run to its end (status $status)" >&2
    exit 2
  fi
  echo "fuzz: $instance:"
  grep -E '^(execs_done|corpus_count|bitmap_cvg|saved_crashes|saved_hangs) ' "$stats" | sed 's/^/fuzz:   /'
done

# afl-fuzz keeps what it took for a crash or a hang; each is judged again on its own,
# so that a run that was only slow on a busy machine fails nothing.
for input in "$findings"/*/crashes/id:* "$findings"/*/hangs/id:*; do
  [ -e "$input" ] || continue
  judge "an input found by afl-fuzz" "$input"
  echo "fuzz: afl-fuzz kept $input, but on its own it neither crashes nor hangs"
done

echo "fuzz: replaying the campaign's inputs through the GCC and the Clang/libc++ builds"
compared=0
for input in "$findings"/*/queue/id:*; do
  for build in gcc libcxx; do
    status=0
    "$out/$build/roster" < "$input" > "$out/$build.out" 2> "$out/$build.err" || status=$?
    echo "$status" > "$out/$build.status"
    [ "$status" -le 128 ] || { echo "fuzz: the $build build crashed (status $status) on $input" >&2; exit 1; }
  done
  for part in out err status; do
    cmp -s "$out/gcc.$part" "$out/libcxx.$part" || {
      echo "fuzz: the two builds differ in standard ${part/out/output} on $input" >&2
      echo "fuzz: compare $out/gcc/roster < '$input' with $out/libcxx/roster < '$input'" >&2
      exit 1
    }
  done
  compared=$((compared + 1))
done
echo "fuzz: no crash, no hang; the two builds gave the same bytes on all $compared inputs"
