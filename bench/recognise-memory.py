#!/usr/bin/env python3
"""tulondo-cli recognise on generated stroke JSON: peak resident memory (from /usr/bin/time -v)
against the input's size, and the time taken, for drawings of several shapes. Prints figures;
never fails on them.

Usage: python3 bench/recognise-memory.py build/cli/tulondo-cli [MEGABYTES]   (default 48)

Shapes: handwriting (syllables of three strokes of 40 points, words of three syllables, as a
pad writes them), taps (one-point strokes, each its own syllable: the most strokes and
syllables a byte can hold), one dot (one-point strokes all in one place, one syllable), and an
input over the cap, which is refused unread.
"""

import os
import random
import re
import subprocess
import sys
import tempfile
import time


def handwriting(f, size):
    rng = random.Random(7)
    x, t, written, first = 20.0, 0.0, 1, True
    f.write(b"[")
    while written < size:
        for s in range(3):
            pts = []
            x0, y0 = x + rng.uniform(0, 60), rng.uniform(10, 40)
            for k in range(40):
                pts.append("[%.2f,%.2f]" % (x0 + k * rng.uniform(0, 2), y0 + k * rng.uniform(0, 3)))
            item = '%s{"points":[%s],"startT":%.1f,"endT":%.1f}' % (
                "" if first else ",", ",".join(pts), t, t + 300)
            first = False
            t += 500
            f.write(item.encode())
            written += len(item)
        x += 150 if rng.random() < 0.7 else 250
    f.write(b"]")


def taps(f, size, step):
    f.write(b"[")
    written, x, first = 1, 0, True
    while written < size:
        item = '%s{"points":[[%d,0]]}' % ("" if first else ",", x)
        first = False
        f.write(item.encode())
        written += len(item)
        x += step
    f.write(b"]")


def run(cli, path):
    start = time.time()
    p = subprocess.run(["/usr/bin/time", "-v", cli, "recognise", path], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    took = time.time() - start
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr).group(1))
    message = [l for l in p.stderr.splitlines() if l.startswith("tulondo-cli")]
    return p.returncode, rss, took, message[0] if message else ""


def main():
    cli = sys.argv[1]
    mb = float(sys.argv[2]) if len(sys.argv) > 2 else 48
    size = int(mb * 1e6)
    with tempfile.TemporaryDirectory() as d:
        empty = os.path.join(d, "empty.json")
        with open(empty, "w") as f:
            f.write("[]")
        _, base, _, _ = run(cli, empty)
        print(f"recognise on nothing: peak {base / 1024:.1f} MiB (the model and the program)")
        shapes = [("handwriting", lambda f: handwriting(f, size)),
                  ("taps, each its own syllable", lambda f: taps(f, size, 200)),
                  ("taps all in one place", lambda f: taps(f, size, 0)),
                  ("over the cap (100 MB of taps)", lambda f: taps(f, 100_000_000, 200))]
        for name, make in shapes:
            path = os.path.join(d, "strokes.json")
            with open(path, "wb") as f:
                make(f)
            n = os.path.getsize(path)
            code, rss, took, message = run(cli, path)
            extra = (rss - base) * 1024 / n
            print(f"{name}: {n / 2**20:.1f} MiB in, exit {code}, {took:.1f} s, peak "
                  f"{rss / 1024:.1f} MiB = {rss * 1024 / n:.2f}x the input "
                  f"({extra:.2f}x above the empty run){'; ' + message if message else ''}")
            os.remove(path)


main()
