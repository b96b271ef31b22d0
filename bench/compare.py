#!/usr/bin/env python3
"""Runs our benchmarks and Qt's peer interleaved for several rounds and prints
the best time of each, the ratio of each pair (peer time / our time) and
the lowest ratio of any single round.

    bench/compare.py [--build build-rel/bench] [--rounds 3]

Each benchmark runs in a process of its own, ours and the peer's one after
the other in every round, so that both meet the same load; the best of the
rounds counts. Time is wall time, as the benchmarks report it.
"""
import argparse
import json
import os
import subprocess
import sys

# (work, our binary, our benchmark, peer binary, peer benchmark)
PAIRS = [
    ("1,000,000-node tree, Qt in bulk", "LazyTrees_bench", "BM_BuildAndFullExpandMillionNodes",
     "QtItemModel_bench", "BM_QtModel_BuildMillionNodeTreeBulk"),
    ("1,000,000-node tree, Qt row by row", "LazyTrees_bench", "BM_BuildAndFullExpandMillionNodes",
     "QtItemModel_bench", "BM_QtModel_BuildMillionNodeTree"),
    ("1,000,000-node tree, memory reused", "LazyTrees_bench", "BM_BuildAndFullExpandMillionNodesWarm",
     "QtItemModel_bench", "BM_QtModel_BuildMillionNodeTreeBulkWarm"),
    ("fill 100,000 x 20, Qt by cell", "ColumnGrid_bench", "BM_ColumnGrid_SetCellEx_100000x20",
     "QtItemModel_bench", "BM_QtModel_Fill_100000x20"),
    ("fill 100,000 x 20, Qt by row", "ColumnGrid_bench", "BM_ColumnGrid_SetCellEx_100000x20",
     "QtItemModel_bench", "BM_QtModel_FillByRows_100000x20"),
    ("delete 1,000 middle rows", "ColumnGrid_bench", "BM_ColumnGrid_RemoveRows_1000",
     "QtItemModel_bench", "BM_QtModel_RemoveRows_1000"),
    ("sort 100,000 rows, Qt numbers as numbers", "ExGridTools_bench", "BM_QSortNumeric",
     "QtItemModel_bench", "BM_QtModel_SortNumeric"),
    ("sort 100,000 rows, Qt numbers as text", "ExGridTools_bench", "BM_QSortNumeric",
     "QtItemModel_bench", "BM_QtModel_SortNumbersAsText"),
]

# (work, our binary, our benchmark): timed in the same rounds, with no peer.
SINGLES = [
    ("model 0's general parameters, click to shown", "ParGen_bench", "BM_ParGenModel0ClickToShown"),
]


def run(folder, binary, name):
    """The benchmark's time in milliseconds (its mean over its iterations)."""
    out = subprocess.run(
        # The peer's runs are kept short, as its untimed setups (a fill of two
        # seconds) would take minutes; ours run as long as usual, so that a
        # cold first iteration does not stand alone.
        [os.path.join(folder, binary), "--benchmark_filter=^" + name + "(/|$)", "--benchmark_format=json"] +
        (["--benchmark_min_time=0.05"] if binary == "QtItemModel_bench" else []),
        capture_output=True, text=True, check=True,
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if not runs:
        sys.exit(f"{binary}: no benchmark {name}")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[runs[0]["time_unit"]]
    return runs[0]["real_time"] * scale


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(here, "..", "build-rel", "bench"))
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()
    best = {}
    rounds = []
    for r in range(args.rounds):
        print(f"round {r + 1} of {args.rounds}", file=sys.stderr)
        done = {}
        for pair in PAIRS + [(w, b, n, None, None) for w, b, n in SINGLES]:
            for binary, name in ((pair[1], pair[2]), (pair[3], pair[4])):
                if binary is None or (binary, name) in done:
                    continue
                t = run(args.build, binary, name)
                done[(binary, name)] = t
                best[(binary, name)] = min(t, best.get((binary, name), t))
        rounds.append(done)
    # The worst round tells whether a ratio holds in every run, not only in the best one.
    print(f"{'work':44} {'ours':>10} {'peer':>10} {'ratio':>7} {'worst round':>12}")
    for work, ob, on, pb, pn in PAIRS:
        ours, peer = best[(ob, on)], best[(pb, pn)]
        worst = min(r[(pb, pn)] / r[(ob, on)] for r in rounds)
        print(f"{work:44} {ours:8.1f}ms {peer:8.1f}ms {peer / ours:6.1f}x {worst:11.1f}x")
    for work, ob, on in SINGLES:
        slowest = max(r[(ob, on)] for r in rounds)
        print(f"{work:44} {best[(ob, on)]:8.1f}ms (slowest round {slowest:.1f} ms)")


if __name__ == "__main__":
    main()
