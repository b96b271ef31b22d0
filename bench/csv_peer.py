#!/usr/bin/env python3
"""The peer of ExGridTextIO_bench's CSV figures: Python's csv module saving and
loading the same 100,000 x 10 table ("cell " and a number, CR LF line ends,
Windows-1252), so that the ratio is taken on the same machine. Not part of
the tests: run it by hand beside the benchmark, or through bench/compare.py
(--json).

Like our benchmarks it reports the first save and load of its process (a
fresh one: what a user waits for) beside the mean of the later ones, with
the minor page faults of each."""
import argparse
import csv
import json
import os
import random
import resource
import tempfile
import time

ROWS, COLS, REPEAT = 100000, 10, 5


def faults():
    return resource.getrusage(resource.RUSAGE_SELF).ru_minflt


def timed(work):
    """Milliseconds, minor page faults and processor milliseconds of one run of work."""
    f, t, c = faults(), time.perf_counter(), time.process_time()
    result = work()
    return (time.perf_counter() - t) * 1e3, faults() - f, result, (time.process_time() - c) * 1e3


def figures(runs):
    later = runs[1:] or runs
    return {"first_ms": runs[0][0], "first_faults": runs[0][1], "first_cpu_ms": runs[0][3],
            "mean_ms": sum(r[0] for r in later) / len(later), "best_ms": min(r[0] for r in runs),
            "faults": sum(r[1] for r in later) / len(later)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--json", action="store_true", help="print the figures as JSON")
    args = ap.parse_args()
    rnd = random.Random(1)
    table = [["cell %d" % rnd.randint(0, 999999) for _ in range(COLS)] for _ in range(ROWS)]
    fd, path = tempfile.mkstemp(suffix=".csv")
    os.close(fd)
    os.remove(path)  # the first save makes the file, as ours does

    def save():
        with open(path, "w", newline="", encoding="cp1252") as f:
            csv.writer(f, lineterminator="\r\n").writerows(table)

    def load():
        with open(path, newline="", encoding="cp1252") as f:
            return list(csv.reader(f))

    try:
        saves, loads = [], []
        for _ in range(REPEAT):
            saves.append(timed(save))
            loads.append(timed(load))
            assert len(loads[-1][2]) == ROWS
            loads[-1] = loads[-1][:2] + (None,) + loads[-1][3:]  # the rows go, the figures stay
    finally:
        if os.path.exists(path):
            os.remove(path)
    out = {"save": figures(saves), "load": figures(loads)}
    if args.json:
        print(json.dumps(out))
        return
    for work in ("save", "load"):
        f = out[work]
        print("python csv %s: first %.1f ms (%d faults), later %.1f ms (%d faults), best of %d %.1f ms" %
              (work, f["first_ms"], f["first_faults"], f["mean_ms"], f["faults"], REPEAT, f["best_ms"]))


if __name__ == "__main__":
    main()
