#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the roster authors
# SPDX-License-Identifier: MIT
"""Measures roster on large sessions and checks the figures against its targets.

Run by hand from the top of the project (never as a test): python3 bench/run.py
It builds the Release roster with the README's build, then for N students it runs a
session of N insertions with distinct numbers, 100 removals of the last students (each
walks the whole circle), one listing and choice 5, with the output going to /dev/null.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

SIZES = [20_000, 50_000, 400_000, 1_000_000]
REMOVALS = 100
ROSTER = os.path.join("build", "roster")
PAIRED = 200_000   # students in the session of the paired runs against the C program
PAIRS = 11         # paired runs, each of the C program, roster and the floor in turn
STARTS = 301       # paired runs of the one-answer session, each of the C program and both rosters
STATIC = os.path.join("build-linux-x86_64", "archive")   # where the static archive is made

# Targets.
MAX_GROWTH_50K_TO_400K = 9.0        # linear would be 8
MAX_PEAK_BYTES_PER_STUDENT = 56
MAX_INSTRUCTIONS_PER_STUDENT = 11_000
MAX_INSTRUCTIONS_TO_C = 0.65        # roster's instructions over the C program's
MAX_CPU_TO_C = 0.95                 # roster's CPU time over the C program's, median of pairs
MAX_STATIC_START_TO_C = 0.9         # the static roster's wall time over the C program's, one answer


def build():
    subprocess.run("cmake -S . -B build && cmake --build build --target roster",
                   shell=True, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join("build", "CMakeCache.txt")) as cache:
        kind = re.search(r"^CMAKE_BUILD_TYPE:STRING=(.*)$", cache.read(), re.M).group(1)
    if kind != "Release":
        sys.exit(f"build/ is a {kind or 'plain'} build; the figures are for Release")


def session(n, path):
    """Writes the session for n students to path.

    Every answer is one that roster takes, as its readers of answers in src/main.cpp
    set them: a name of one word that fits its field (`take_name`, `namefield` with its
    ending), a student number in the range of int (`take_number`), an average that is
    a finite number (`take_average`). A reader narrowed there must find its range here too; the benchmark's first
    check, that the C program writes the same bytes as roster, stops at a refusal.
    """
    with open(path, "w") as f:
        for i in range(1, n + 1):
            f.write(f"1\ns{i}\n{i}\n{i % 100}.5\n")
        for i in range(n, n - REMOVALS, -1):
            f.write(f"2\n{i}\n")
        f.write("3\n5\n")


def expected_writes(n):
    """The flush points of the session: one write each, no more, no fewer.

    Each menu flushes three times (its opening line end, the banner's line end and the
    read of the choice); an insertion adds its three reads, a removal its one read, and
    the listing one line end per student listed.
    """
    menus = n + REMOVALS + 2
    return 3 * menus + 3 * n + REMOVALS + (n - REMOVALS)


def run(path, work):
    """Runs roster on the session at path: (CPU seconds, peak resident bytes).

    The peak comes from GNU time, which starts roster from a small process: a child
    forked from this Python process would count Python's pages in its own peak.
    """
    peak = os.path.join(work, "peak")
    with open(path) as stdin, open(os.devnull, "w") as stdout:
        child = subprocess.Popen(["/usr/bin/time", "-f", "%x %M", "-o", peak, ROSTER],
                                 stdin=stdin, stdout=stdout)
        _, _, usage = os.wait4(child.pid, 0)
    with open(peak) as f:
        status, kib = f.read().split()[-2:]
    if status != "1":
        sys.exit(f"roster ended with status {status} on {path}; 1 expected")
    return usage.ru_utime + usage.ru_stime, int(kib) * 1024


def best_run(path, work, tries=3):
    """The least CPU time and least peak memory of a few runs."""
    runs = [run(path, work) for _ in range(tries)]
    return min(r[0] for r in runs), min(r[1] for r in runs)


def peak_heap(path, work):
    """Peak bytes on the heap during the session, as massif sees them (without malloc's own overhead)."""
    out = os.path.join(work, "massif.out")
    with open(path) as stdin:
        subprocess.run(["valgrind", "--tool=massif", f"--massif-out-file={out}", ROSTER],
                       stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        return max(int(v) for v in re.findall(r"mem_heap_B=(\d+)", f.read()))


def write_calls(path, work):
    out = os.path.join(work, "strace.out")
    with open(path) as stdin:
        subprocess.run(["strace", "-c", "-e", "trace=write", "-o", out, ROSTER],
                       stdin=stdin, stdout=subprocess.DEVNULL)
    with open(out) as f:
        found = re.search(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?write$", f.read(), re.M)
    return int(found.group(1))


def instructions(path, work, program=ROSTER):
    out = os.path.join(work, "callgrind.out")
    with open(path) as stdin:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program],
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(re.search(r"Collected : (\d+)", done.stderr).group(1))


def faults(program, path, tries=5):
    """The fewest page faults of a few runs of program on the session at path, as GNU
    time counts them (minor and major)."""
    counts = []
    for _ in range(tries):
        with open(path) as stdin:
            done = subprocess.run(["/usr/bin/time", "-f", "%R %F", program], stdin=stdin,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        minor, major = done.stderr.split()[-2:]
        counts.append(int(minor) + int(major))
    return min(counts)


def compile_c(name, work):
    """Builds bench/NAME.c, the project's own C program, with cc -O2: its path."""
    program = os.path.join(work, name)
    subprocess.run(["cc", "-O2", "-std=c11", "-o", program, os.path.join("bench", f"{name}.c")], check=True)
    return program


def output_of(program, path, out):
    """Runs program on the session at path with its output into the file out."""
    with open(path) as stdin, open(out, "w") as stdout:
        status = subprocess.run([program], stdin=stdin, stdout=stdout).returncode
    if status != 1:
        sys.exit(f"{program} ended with status {status} on {path}; 1 expected")


def write_sizes(path, work):
    """The size of each of roster's write calls on the session at path, one a line, in a file."""
    trace, sizes = os.path.join(work, "writes.trace"), os.path.join(work, "writes")
    with open(path) as stdin:
        subprocess.run(["strace", "-e", "trace=write", "-e", "signal=none", "-s", "0", "-o", trace, ROSTER],
                       stdin=stdin, stdout=subprocess.DEVNULL)
    with open(trace) as f, open(sizes, "w") as out:
        for size in re.findall(r"^write\(1, .*\)\s+= (\d+)$", f.read(), re.M):
            out.write(size + "\n")
    return sizes


def cpu(argv, path):
    """CPU seconds (user and system) of argv on the session at path, output to /dev/null."""
    with open(path) as stdin, open(os.devnull, "w") as stdout:
        child = subprocess.Popen(argv, stdin=stdin, stdout=stdout)
        _, _, usage = os.wait4(child.pid, 0)
    return usage.ru_utime + usage.ru_stime


def paired(c, floor, path, work):
    """Runs the C program, roster and the floor in turn, PAIRS times, each round in
    another order: the ratios of roster's and the floor's CPU time to the C program's in
    the same round."""
    output = os.path.join(work, "paired.out")
    output_of(ROSTER, path, output)
    sizes = write_sizes(path, work)
    programs = {"c": [c], "roster": [ROSTER], "floor": [floor, output, sizes]}
    rounds = []
    for i in range(PAIRS):
        order = list(programs)[i % 3:] + list(programs)[:i % 3]
        took = {name: cpu(programs[name], path) for name in order}
        rounds.append((took["roster"] / took["c"], took["floor"] / took["c"]))
    return [r[0] for r in rounds], [r[1] for r in rounds]


def static_roster(work):
    """Makes the release's static x86_64 archive with package/linux-archive and unpacks
    it: the path of its roster."""
    subprocess.run(["package/linux-archive", "x86_64", work], check=True, stdout=subprocess.DEVNULL)
    archive = [name for name in os.listdir(work) if name.endswith("-linux-x86_64.tar.gz")][0]
    subprocess.run(["tar", "xzf", os.path.join(work, archive), "-C", work], check=True)
    return os.path.join(work, archive[:-len(".tar.gz")], "roster")


def wall(argv, path):
    """Wall-clock seconds from starting argv on the session at path to its end, output
    to /dev/null."""
    with open(path) as stdin, open(os.devnull, "w") as stdout:
        start = time.perf_counter()
        child = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, stdin.fileno(), 0), (os.POSIX_SPAWN_DUP2, stdout.fileno(), 1)])
        os.waitpid(child, 0)
        return time.perf_counter() - start


def starts(programs, path):
    """Runs each of programs (name: argv) on the session at path in turn, STARTS times,
    each round in another order: for each but the first, its wall time's ratios to the
    first's in the same rounds."""
    names = list(programs)
    ratios = {name: [] for name in names[1:]}
    for i in range(STARTS):
        order = names[i % len(names):] + names[:i % len(names)]
        took = {name: wall(programs[name], path) for name in order}
        for name in names[1:]:
            ratios[name].append(took[name] / took[names[0]])
    return ratios


def spread(ratios):
    ratios = sorted(ratios)
    return f"{ratios[len(ratios) // 2]:.2f}x (from {ratios[0]:.2f}x to {ratios[-1]:.2f}x)"


def main():
    build()
    verdicts = []

    def verdict(ok, line):
        verdicts.append(ok)
        print(f"[{'met' if ok else 'MISSED'}] {line}")

    with tempfile.TemporaryDirectory() as work:
        empty = os.path.join(work, "empty")
        session(0, empty)
        _, rss_empty = best_run(empty, work)
        heap_empty = peak_heap(empty, work)

        print(f"roster benchmark on {os.uname().nodename}, {os.cpu_count()} cores, "
              f"{time.strftime('%Y-%m-%d')}")
        print(f"empty session: peak resident {rss_empty / 1024:.0f} KiB, peak heap {heap_empty} bytes")
        print()
        print("RSS and heap bytes per student are counted above the empty session.")
        print(f"{'students':>9} {'CPU s':>7} {'us/student':>10} {'growth':>7} {'peak RSS':>10} "
              f"{'RSS B/student':>13} {'heap B/student':>14}")
        cpu, rss = {}, {}
        small = os.path.join(work, "session-small")   # kept for strace and callgrind
        for n in SIZES:
            path = small if n == SIZES[0] else os.path.join(work, f"session-{n}")
            session(n, path)
            cpu[n], rss[n] = best_run(path, work)
            heap = peak_heap(path, work)
            previous = SIZES[SIZES.index(n) - 1] if n != SIZES[0] else None
            growth = f"{cpu[n] / cpu[previous]:.2f}x" if previous else ""
            print(f"{n:>9} {cpu[n]:>7.3f} {cpu[n] / n * 1e6:>10.3f} {growth:>7} "
                  f"{rss[n] / 2**20:>8.1f}Mi {(rss[n] - rss_empty) / n:>13.1f} "
                  f"{(heap - heap_empty) / n:>14.1f}")
            if path != small:
                os.remove(path)

        print()
        growth = cpu[400_000] / cpu[50_000]
        verdict(growth <= MAX_GROWTH_50K_TO_400K,
                f"CPU growth 50,000 -> 400,000 students: {growth:.2f}x "
                f"(target at most {MAX_GROWTH_50K_TO_400K:g}x; linear is 8x)")

        n = SIZES[-1]
        per = (rss[n] - rss_empty) / n
        verdict(per <= MAX_PEAK_BYTES_PER_STUDENT,
                f"peak resident memory at {n:,} students: {per:.1f} bytes per student above an "
                f"empty session ({rss[n] / n:.1f} in all; target at most {MAX_PEAK_BYTES_PER_STUDENT})")

        n = SIZES[0]
        writes, want = write_calls(small, work), expected_writes(n)
        verdict(writes == want,
                f"write calls at {n:,} students: {writes:,} (flush points in the dialogue: {want:,})")

        count = instructions(small, work)
        verdict(count / n <= MAX_INSTRUCTIONS_PER_STUDENT,
                f"user-space instructions at {n:,} students: {count:,}, {count / n:,.0f} per student "
                f"(target at most {MAX_INSTRUCTIONS_PER_STUDENT:,})")

        # Against the same dialogue in plain C with stdio, which must write the same bytes.
        c, floor = compile_c("dialogue", work), compile_c("floor", work)
        mine, theirs = os.path.join(work, "roster.out"), os.path.join(work, "c.out")
        output_of(ROSTER, small, mine)
        output_of(c, small, theirs)
        with open(mine, "rb") as a, open(theirs, "rb") as b:
            if a.read() != b.read():
                sys.exit("bench/dialogue.c does not write what roster writes; the comparison would be unfair")
        ratio = count / instructions(small, work, c)
        verdict(ratio <= MAX_INSTRUCTIONS_TO_C,
                f"user-space instructions at {n:,} students against the C program: {ratio:.2f}x "
                f"(target at most {MAX_INSTRUCTIONS_TO_C:g}x)")
        path = os.path.join(work, f"session-{PAIRED}")
        session(PAIRED, path)
        ratios, floors = paired(c, floor, path, work)
        verdict(sorted(ratios)[len(ratios) // 2] <= MAX_CPU_TO_C,
                f"CPU time at {PAIRED:,} students against the C program, {PAIRS} paired runs: median "
                f"{spread(ratios)} (target at most {MAX_CPU_TO_C:g}x)")
        print(f"       the floor, a program that makes only roster's write calls: {spread(floors)} "
              f"of the C program's CPU time")

        # Start-up: a session of one answer, 5, with the static roster of the release's
        # Linux archive, the dynamic build and the C program.
        one = os.path.join(work, "one-answer")
        with open(one, "w") as f:
            f.write("5\n")
        static = static_roster(work)
        ratios = starts({"c": [c], "static": [static], "dynamic": [ROSTER]}, one)
        median = sorted(ratios["static"])[len(ratios["static"]) // 2]
        verdict(median <= MAX_STATIC_START_TO_C,
                f"wall time of a one-answer session (5), static x86_64 roster against the C program, "
                f"{STARTS} paired runs: median {spread(ratios['static'])} "
                f"(target at most {MAX_STATIC_START_TO_C:g}x)")
        print(f"       the dynamic build: {spread(ratios['dynamic'])} of the C program's wall time")
        print(f"       the static roster's start: {instructions(one, work, static):,} instructions, "
              f"{faults(static, one)} page faults (the C program: {instructions(one, work, c):,} instructions, "
              f"{faults(c, one)} page faults)")

    print()
    print("every target met" if all(verdicts) else "some target MISSED")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
