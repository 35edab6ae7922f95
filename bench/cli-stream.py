#!/usr/bin/env python3
"""tulondo-cli end to end on a generated 100 MB file: throughput and peak resident memory of
convert, read (on convert's output) and tokens. Prints figures; never fails on them.

Usage: python3 bench/cli-stream.py build/cli/tulondo-cli [MEGABYTES]
"""

import os
import random
import subprocess
import sys
import tempfile
import time

# Syllables weighted towards those of running Kikongo text, as the tokenise benchmark uses.
SYLLABLES = ["ba", "ka", "na", "ma", "ku", "mu", "ntu", "mbo", "te", "nsi", "ngo", "lu", "di",
             "tu", "ki", "zi", "bi", "mi", "le", "ya", "wa", "ve", "nda", "nki", "nza", "sa", "si",
             "lo", "ko", "ne", "e", "a", "o", "i", "u", "kia", "dia", "ntsha", "nsh", "tchi", "sha",
             "fwa"]


def corpus(path, size):
    """Words of one to four syllables, some capitalised, some with a coda or an accent, with
    punctuation and line breaks (LF and CR LF), written until `size` bytes."""
    rng = random.Random(42)
    words = []
    for _ in range(50000):
        w = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))
        if rng.random() < 0.08:
            w = w.capitalize()
        p = rng.random()
        w += "n" if p < 0.10 else "é" if p < 0.12 else ""
        p = rng.random()
        w += ", " if p < 0.05 else ".\n" if p < 0.065 else ".\r\n" if p < 0.07 else "? " if p < 0.08 else " "
        words.append(w)
    line = "".join(rng.choices(words, k=200_000)).encode()
    with open(path, "wb") as f:
        written = 0
        while written < size:
            part = line[: size - written]
            f.write(part)
            written += len(part)


def peak_rss_kib(pid):
    """The process's resident high-water mark (VmHWM), which exec starts afresh; None once gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(cli, command, src, dst):
    """Runs one command; answers seconds and peak resident memory in MiB. The peak is read from
    /proc while the command runs: the rusage of a child forked from this interpreter would count
    the interpreter's own memory."""
    with open(src, "rb") as i, open(dst, "wb") as o:
        start = time.monotonic()
        p = subprocess.Popen([cli, command], stdin=i, stdout=o)
        peak = 0
        while p.poll() is None:
            peak = max(peak, peak_rss_kib(p.pid) or 0)
            time.sleep(0.01)
        seconds = time.monotonic() - start
    if p.returncode != 0:
        sys.exit(f"{command} failed with status {p.returncode}")
    return seconds, peak / 1024


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    cli = os.path.abspath(sys.argv[1])
    megabytes = int(sys.argv[2]) if len(sys.argv) == 3 else 100
    with tempfile.TemporaryDirectory() as tmp:
        latin = os.path.join(tmp, "latin.txt")
        mandombe = os.path.join(tmp, "mandombe.txt")
        corpus(latin, megabytes * 1_000_000)
        print(f"tulondo-cli on {megabytes} MB of generated Latin text ({os.cpu_count()} CPUs)")
        print(f"{'command':<8} {'input MB':>9} {'seconds':>8} {'MB/s':>7} {'peak RSS MiB':>13}")
        jobs = [("convert", latin, mandombe), ("read", mandombe, os.devnull),
                ("tokens", latin, os.devnull)]
        for command, src, dst in jobs:
            size = os.path.getsize(src) / 1e6
            seconds, rss = run(cli, command, src, dst)
            print(f"{command:<8} {size:>9.1f} {seconds:>8.2f} {size / seconds:>7.1f} {rss:>13.1f}")


if __name__ == "__main__":
    main()
