#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Interrupts fuzz/run.sh while another job keeps every processor busy, and fails when the
# signal did not end it or when any of its processes outlives it, naming them, or when
# the processors were not busy for nine tenths of the time at least (it says how busy).
#
# Usage: fuzz/interrupted.sh           (from anywhere) once in each stage: the builds,
#                                      the rates, the campaign and the replay
#        fuzz/interrupted.sh ROUNDS    ROUNDS times at a random moment of a whole run
#
# The builds are interrupted in a folder of their own, so that they are really building;
# the other stages run in build-fuzz/ (or the folder ROSTER_FUZZ_OUT names), which the
# first of them builds when it is not built yet. The signals are SIGINT, as Ctrl-C sends
# it, SIGTERM and SIGHUP. Needs what fuzz/run.sh needs, and procps.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd -P)
out=${ROSTER_FUZZ_OUT:-build-fuzz}
seconds=15  # each campaign's
scratch=$(mktemp -d)

# The load: a busy loop on each processor, and a loop that starts processes one after
# another, as a build does; at the lowest priority, so that they keep every processor
# busy and yet any other work on the machine (another of CI's steps) goes first.
load=()
for _ in $(seq "$(nproc)"); do
  nice -n 19 bash -c 'while :; do :; done' &
  load+=($!)
done
nice -n 19 bash -c 'while :; do /bin/true; done' &
load+=($!)
# The time that the processors this script may run on have spent busy, and in all, in
# clock ticks, from /proc/stat.
processor_ticks() {
  awk -v allowed="$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)" '
    BEGIN {
      n = split(allowed, ranges, ",")
      for (i = 1; i <= n; i++) {
        split(ranges[i], range, "-")
        for (cpu = range[1]; cpu <= (range[2] == "" ? range[1] : range[2]); cpu++) mine["cpu" cpu] = 1
      }
    }
    $1 in mine { for (i = 2; i <= NF; i++) total += $i; idle += $5 + $6 }
    END { print total - idle, total }' /proc/stat
}
read -r busy_before total_before <<< "$(processor_ticks)"
finish() {
  kill "${load[@]}" 2> /dev/null || true
  wait
  rm -rf "$scratch"
}
trap finish EXIT

# The processes of a campaign in folder $1, named whole, that still run, one a line:
# fuzz/run.sh itself, from this checkout, and whatever runs a program built there or
# names the folder (the builds, afl-fuzz and its fork servers, the replay). A campaign
# of another checkout or folder is not this one's.
left_behind() {
  local proc exe command cwd
  for proc in /proc/[0-9]*; do
    command=$(tr '\0' ' ' 2> /dev/null < "$proc/cmdline") || continue
    exe=$(readlink "$proc/exe" 2> /dev/null) || exe=
    cwd=$(readlink "$proc/cwd" 2> /dev/null) || cwd=
    [[ "$exe" == "$1"/* || "$command" == *"$1/"* || ("$command" == *fuzz/run.sh* && "$cwd" == "$checkout") ]] ||
      continue
    echo "${proc#/proc/} $(awk '{ print "state " $3 }' "$proc/stat" 2> /dev/null) $command"
  done
}

# Runs fuzz/run.sh in folder $1 and, once its output holds the line $2 and $4 tenths of
# a second more have passed, sends it the signal $3. Fails unless that signal ended it
# (or, with $5 set to "either", it had ended by itself first) and nothing of it is left.
round() {
  local folder=$1 line=$2 signal=$3 tenths=$4 either=${5:-} log=$scratch/run.log pid status=0 left
  # A shell starts a job in the background with SIGINT ignored; a terminal's would not be.
  ROSTER_FUZZ_OUT=$folder env --default-signal=INT fuzz/run.sh "$seconds" > "$log" 2>&1 &
  pid=$!
  until grep -qsF -- "$line" "$log"; do
    kill -0 "$pid" 2> /dev/null || { cat "$log"; echo "fuzz/run.sh ended before it printed \"$line\"" >&2; exit 1; }
    sleep 0.1
  done
  sleep "$((tenths / 10)).$((tenths % 10))"
  kill -s "$signal" "$pid" 2> /dev/null || true
  wait "$pid" || status=$?
  left=$(left_behind "$(cd "$folder" && pwd -P)")
  if [ -n "$left" ]; then
    tail -20 "$log"
    printf 'fuzz/run.sh, ended by SIG%s %s.%s s after "%s", left behind:\n%s\n' "$signal" \
      "$((tenths / 10))" "$((tenths % 10))" "$line" "$left" >&2
    exit 1
  fi
  local by="by SIG$signal"
  if [ "$either" = either ] && [ "$status" -eq 0 ]; then
    by="by itself, before SIG$signal came"
  elif [ "$status" -ne "$((128 + $(kill -l "$signal")))" ]; then
    tail -20 "$log"
    echo "fuzz/run.sh ended with status $status, not by SIG$signal" >&2
    exit 1
  fi
  echo "fuzz/run.sh, ended $by $((tenths / 10)).$((tenths % 10)) s after \"$line\", left nothing behind"
}

if [ $# -eq 0 ]; then
  round "$scratch/builds" "fuzz: building" INT 20
  round "$out" "fuzz: five seconds of afl-fuzz on each" TERM 20
  round "$out" "seconds of afl-fuzz in process" INT 30
  round "$out" "fuzz: replaying" HUP 0
else
  signals=(INT TERM HUP)
  for _ in $(seq "$1"); do
    round "$out" "fuzz: building" "${signals[RANDOM % 3]}" "$((RANDOM % 500))" either
  done
fi
read -r busy_after total_after <<< "$(processor_ticks)"
busy=$((100 * (busy_after - busy_before) / (total_after - total_before)))
echo "the processors were busy $busy % of the time"
[ "$busy" -ge 90 ] || { echo "the load did not keep the processors busy" >&2; exit 1; }
