#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
# Interrupts fuzz/run.sh while another job keeps every processor busy, and fails when the
# signal did not end it or when any of its processes outlives it, naming them, or when
# the processors it may run on were not busy for nine tenths of the time at least (it
# says how busy). Where a cgroup's quota caps the run's processor time, the load cannot
# fill them, and it says so instead of judging.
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
rounds=0  # how many rounds have started; each marks its campaign's processes
out=${ROSTER_FUZZ_OUT:-build-fuzz}
endless=1000000000  # a campaign's inputs that no round lets end
short=20000         # a campaign's inputs, for the round that waits for the replay
scratch=$(mktemp -d)

# The processors that this script may run on, one a line, from its Cpus_allowed_list
# (as 0-3,8): the ones the load keeps busy, and the ones measured.
allowed() {
  sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' |
    awk -F- '{ for (cpu = $1; cpu <= ($2 == "" ? $1 : $2); cpu++) print cpu }'
}
processors=$(allowed | wc -l)
# The quota of processor time that a cgroup sets on this script, as "QUOTA PERIOD", or
# nothing where none is set: cgroup v2's cpu.max, or v1's cpu.cfs_quota_us, in this
# script's cgroup or one above it.
quota() {
  local v2 v1 dir limit period
  v2=$(sed -n 's/^0:://p' /proc/self/cgroup)
  v1=$(sed -n 's/^[0-9]*:[^:]*\bcpu\b[^:]*://p' /proc/self/cgroup)
  for dir in ${v2:+"/sys/fs/cgroup$v2"} ${v1:+"/sys/fs/cgroup/cpu$v1" "/sys/fs/cgroup/cpu,cpuacct$v1"}; do
    while [[ "$dir" == /sys/fs/cgroup/* ]]; do
      if [ -r "$dir/cpu.max" ] && read -r limit period < "$dir/cpu.max" && [ "$limit" != max ]; then
        echo "$limit $period" && return
      fi
      if [ -r "$dir/cpu.cfs_quota_us" ] && read -r limit < "$dir/cpu.cfs_quota_us" && [ "$limit" -gt 0 ]; then
        echo "$limit $(< "$dir/cpu.cfs_period_us")" && return
      fi
      dir=${dir%/*}
    done
  done
}
# The load: a busy loop on each of those processors, and a loop that starts processes
# one after another, as a build does; at the lowest priority, so that they keep every
# processor busy and yet any other work on the machine (another of CI's steps) goes
# first.
load=()
for _ in $(seq "$processors"); do
  nice -n 19 bash -c 'while :; do :; done' &
  load+=($!)
done
nice -n 19 bash -c 'while :; do /bin/true; done' &
load+=($!)
# The time that the processors this script may run on have spent busy, and in all, in
# clock ticks, from /proc/stat.
processor_ticks() {
  allowed | awk 'NR == FNR { mine["cpu" $1] = 1; next }
    $1 in mine { for (i = 2; i <= NF; i++) total += $i; idle += $5 + $6 }
    END { print total - idle, total }' - /proc/stat
}
read -r busy_before total_before <<< "$(processor_ticks)"
finish() {
  kill "${load[@]}" 2> /dev/null || true
  wait
  rm -rf "$scratch"
}
trap finish EXIT

# The processes of the round's campaign in folder $1, named whole, that still run, one
# a line: whatever carries the round's mark $2 as ROSTER_FUZZ_ROUND in its environment
# (fuzz/run.sh itself and all that it started), and whatever runs a program built in
# the folder or names it. Another job's process that only names fuzz/run.sh (a lint
# of the scripts) is not the campaign's.
left_behind() {
  local proc exe command
  for proc in /proc/[0-9]*; do
    command=$(tr '\0' ' ' 2> /dev/null < "$proc/cmdline") || continue
    exe=$(readlink "$proc/exe" 2> /dev/null) || exe=
    [[ "$exe" == "$1"/* || "$command" == *"$1/"* ]] ||
      grep -qzxF "ROSTER_FUZZ_ROUND=$2" "$proc/environ" 2> /dev/null || continue
    echo "${proc#/proc/} $(awk '{ print "state " $3 }' "$proc/stat" 2> /dev/null) $command"
  done
}

# Runs fuzz/run.sh on $6 inputs (or $endless) in folder $1 and, once its output holds
# the line $2 and $4 tenths of a second more have passed, sends it the signal $3. Fails
# unless that signal ended it (or, with $5 set to "either", it had ended by itself
# first) and nothing of it is left.
round() {
  local folder=$1 line=$2 signal=$3 tenths=$4 either=${5:-} inputs=${6:-$endless} log=$scratch/run.log pid status=0 left
  local mark=$$-$((++rounds))
  # A shell starts a job in the background with SIGINT ignored; a terminal's would not be.
  ROSTER_FUZZ_ROUND=$mark ROSTER_FUZZ_OUT=$folder env --default-signal=INT fuzz/run.sh "$inputs" > "$log" 2>&1 &
  pid=$!
  until grep -qsF -- "$line" "$log"; do
    kill -0 "$pid" 2> /dev/null || { cat "$log"; echo "fuzz/run.sh ended before it printed \"$line\"" >&2; exit 1; }
    sleep 0.1
  done
  sleep "$((tenths / 10)).$((tenths % 10))"
  kill -s "$signal" "$pid" 2> /dev/null || true
  wait "$pid" || status=$?
  left=$(left_behind "$(cd "$folder" && pwd -P)" "$mark")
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
  round "$out" "fuzz: afl-fuzz on two programs at once" TERM 20
  round "$out" "inputs of afl-fuzz in process" INT 30
  round "$out" "fuzz: replaying" HUP 0 "" "$short"
else
  signals=(INT TERM HUP)
  for _ in $(seq "$1"); do
    round "$out" "fuzz: building" "${signals[RANDOM % 3]}" "$((RANDOM % 500))" either
  done
fi
read -r busy_after total_after <<< "$(processor_ticks)"
busy=$((100 * (busy_after - busy_before) / (total_after - total_before)))
capped=$(quota)
if [ -n "$capped" ]; then
  read -r limit period <<< "$capped"
  echo "the $processors processors this may run on were busy $busy % of the time; a cgroup caps this run at" \
    "$limit of every $period microseconds of processor time, so no load of its own can keep them busy, and" \
    "how busy they were is not judged"
  exit 0
fi
echo "the $processors processors this may run on were busy $busy % of the time"
[ "$busy" -ge 90 ] || { echo "the load of $processors busy loops did not keep the $processors processors busy" >&2; exit 1; }
