#!/usr/bin/env python3
"""tulondo-cli note end to end on made-up 40-page notes (deflated and stored), against unzip -p
on the same file: median wall and processor time of repeated runs, taken in turn so that a
machine whose speed drifts moves both alike, and their ratio. With --callgrind, also the
instructions the note command executes, which a loaded machine does not disturb. Prints
figures; never fails on them.

Usage: python3 bench/note-cli.py build/cli/tulondo-cli [--runs N] [--callgrind]
The notes are written by build/bench/note_make (next to the command's build directory).
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The shape the note reader's benchmarks use: 40 pages × 4 lines × 10 words, 50 points a stroke.
SHAPE = ["--pages", "40", "--lines", "4", "--words", "10", "--points", "50"]


def timed(command):
    """Wall and processor seconds (user + system) of one run, its output thrown away."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(command, stdout=sink, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        return None
    return wall, usage.ru_utime + usage.ru_stime


def instructions(command):
    """The instructions callgrind counts for one run, or None without valgrind."""
    if not shutil.which("valgrind"):
        return None
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={tmp}/cg"] + command,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = re.search(r"Collected : (\d+)", out.stderr)
    return int(found.group(1)) if found else None


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__.strip().splitlines()[-2])
        return 0
    cli = os.path.abspath(args[0])
    runs = int(args[args.index("--runs") + 1]) if "--runs" in args else 15
    make = os.path.join(os.path.dirname(os.path.dirname(cli)), "bench", "note_make")
    unzip = shutil.which("unzip")
    print(f"tulondo-cli note against unzip -p, median of {runs} runs each, in turn; "
          f"{os.cpu_count()} processors")
    with tempfile.TemporaryDirectory() as tmp:
        for kind, extra in (("deflated", []), ("stored", ["--stored"])):
            note = os.path.join(tmp, f"{kind}.note")
            subprocess.run([make, note] + SHAPE + extra, check=True)
            size = os.path.getsize(note) / 1e6
            ours, theirs = [], []
            for _ in range(runs):
                ours.append(timed([cli, "note", note]))
                if unzip:
                    theirs.append(timed([unzip, "-p", note]))
            ours = [r for r in ours if r]
            theirs = [r for r in theirs if r]
            if not ours:
                print(f"{kind}: tulondo-cli note failed")
                continue
            wall = statistics.median(r[0] for r in ours)
            cpu = statistics.median(r[1] for r in ours)
            line = f"{kind} ({size:.1f} MB): note {wall * 1e3:.1f} ms wall, {cpu * 1e3:.1f} ms cpu"
            if theirs:
                uwall = statistics.median(r[0] for r in theirs)
                ucpu = statistics.median(r[1] for r in theirs)
                line += (f"; unzip -p {uwall * 1e3:.1f} ms wall, {ucpu * 1e3:.1f} ms cpu; "
                         f"note / unzip: {wall / uwall:.2f}x wall, {cpu / max(ucpu, 1e-9):.1f}x cpu")
            print(line)
            if "--callgrind" in args:
                count = instructions([cli, "note", note])
                print(f"{kind}: note executes {count:,} instructions" if count
                      else f"{kind}: no instruction count (valgrind missing or failed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
