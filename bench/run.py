#!/usr/bin/env python3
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

# Targets.
MAX_GROWTH_50K_TO_400K = 9.0        # linear would be 8
MAX_PEAK_BYTES_PER_STUDENT = 56
MAX_INSTRUCTIONS_PER_STUDENT = 11_000


def build():
    subprocess.run("cmake -S . -B build && cmake --build build --target roster",
                   shell=True, check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join("build", "CMakeCache.txt")) as cache:
        kind = re.search(r"^CMAKE_BUILD_TYPE:STRING=(.*)$", cache.read(), re.M).group(1)
    if kind != "Release":
        sys.exit(f"build/ is a {kind or 'plain'} build; the figures are for Release")


def session(n, path):
    """Writes the session for n students to path."""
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


def instructions(path, work):
    out = os.path.join(work, "callgrind.out")
    with open(path) as stdin:
        done = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", ROSTER],
                              stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(re.search(r"Collected : (\d+)", done.stderr).group(1))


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

    print()
    print("every target met" if all(verdicts) else "some target MISSED")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    sys.exit(main())
