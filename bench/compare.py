#!/usr/bin/env python3
"""Runs our benchmarks and the peers' interleaved for several rounds and
compares first runs: each benchmark's first run in a fresh process of its
own, ours and the peer's alike (a user fills, sorts or saves once), beside
the mean of the benchmark's loop and the minor page faults of each.

    bench/compare.py [--build build-rel/bench] [--rounds 3] [--works REGEX]

The peers are Qt's item model (QtItemModel_bench), Python's csv module
(bench/csv_peer.py) and, for the program's start, a bare Qt window
(QtBareWindow_bench), whose resident memory and large pages at the window
shown stand beside ours. Each benchmark runs in a process of its own, ours and
the peer's one after the other in every round, so that both meet the same
load; the best of the rounds counts, and the lowest ratio of any single
round is printed beside it. Time is wall time.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (work, ours, peer, goal): ours and the peer are (binary, benchmark); a
# peer binary "csv_peer.py" is Python's csv, its benchmark "save" or "load".
# The goal is the least ratio of first runs (peer / ours) wanted (scripts/bench
# reports a pair whose goal is None as missing one).
PAIRS = [
    ("fill 100,000 x 20, Qt by cell", ("ColumnGrid_bench", "BM_ColumnGrid_SetCellEx_100000x20"),
     ("QtItemModel_bench", "BM_QtModel_Fill_100000x20"), 15),
    ("fill 100,000 x 20, Qt by row", ("ColumnGrid_bench", "BM_ColumnGrid_SetCellEx_100000x20"),
     ("QtItemModel_bench", "BM_QtModel_FillByRows_100000x20"), 15),
    ("delete 1,000 middle rows", ("ColumnGrid_bench", "BM_ColumnGrid_RemoveRows_1000"),
     ("QtItemModel_bench", "BM_QtModel_RemoveRows_1000"), 5),
    ("sort 100,000 rows, Qt numbers as numbers", ("ExGridTools_bench", "BM_QSortNumeric"),
     ("QtItemModel_bench", "BM_QtModel_SortNumeric"), 3),
    ("sort 100,000 rows, Qt numbers as text", ("ExGridTools_bench", "BM_QSortNumeric"),
     ("QtItemModel_bench", "BM_QtModel_SortNumbersAsText"), 3),
    ("CSV save 100,000 x 10, Python's csv", ("ExGridTextIO_bench", "BM_SaveToCSV"), ("csv_peer.py", "save"), 3),
    ("CSV load 100,000 x 10, Python's csv", ("ExGridTextIO_bench", "BM_LoadFromCSV"), ("csv_peer.py", "load"), 3),
    ("1,000,000-node tree, Qt in bulk", ("LazyTrees_bench", "BM_BuildAndFullExpandMillionNodes"),
     ("QtItemModel_bench", "BM_QtModel_BuildMillionNodeTreeBulk"), 1.5),
    ("1,000,000-node tree, Qt row by row", ("LazyTrees_bench", "BM_BuildAndFullExpandMillionNodes"),
     ("QtItemModel_bench", "BM_QtModel_BuildMillionNodeTree"), 1.5),
    ("1,000,000-node tree, memory reused", ("LazyTrees_bench", "BM_BuildAndFullExpandMillionNodesWarm"),
     ("QtItemModel_bench", "BM_QtModel_BuildMillionNodeTreeBulkWarm"), 1.5),
]

# (work, ours, peer, time goal, memory goal): the program's start to its main
# window shown beside a bare Qt window's; the goals are the least ratios
# peer / ours wanted of the time and of the resident memory.
STARTS = [
    (f"start, model {m}, to the main window shown", ("Start_bench", f"BM_ProgramStart/{m}"),
     ("QtBareWindow_bench", "BM_QtBareWindowShown"), 0.5, 0.5) for m in (0, 4, 10, 35)
]

# (work, our binary, our benchmark, most cell memory wanted in KiB): a cell
# store's memory after its first fill. A form's grid and a table editor's
# stay within the arena's first chunks; a large table's (45,308 KiB in
# 2 MiB chunks when the goal was set) may grow by a few chunks, not by a
# tenth of its size.
STORES = [
    (f"cell store {size}", "CellStoreMemory_bench", f"BM_CellStoreMemory/{args}", goal)
    for size, args, goal in (("3 x 3", "3/3", 64), ("100 x 10", "10/100", 64),
                             ("100,000 x 20", "20/100000", 48 * 1024))
]

# (work, our binary, our benchmark): timed in the same rounds, with no peer.
SINGLES = [
    ("model 0's general parameters, click to shown", "ParGen_bench", "BM_ParGenModel0ClickToShown"),
]


def run_bench(folder, binary, name):
    """The benchmark's figures: loop mean, first run and faults (ms, counts)."""
    # A start counts from the launch.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", BENCH_LAUNCH_NS=str(time.monotonic_ns()))
    out = subprocess.run(
        # The peer's runs are kept short, as its untimed setups (a fill of two
        # seconds) would take minutes.
        [os.path.join(folder, binary), "--benchmark_filter=^" + name + "(/|$)", "--benchmark_format=json"] +
        (["--benchmark_min_time=0.05"] if binary == "QtItemModel_bench" else []),
        capture_output=True, text=True, check=True, env=env).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if not runs:
        sys.exit(f"{binary}: no benchmark {name}")
    b = runs[0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    loop = b["real_time"] * scale
    # A benchmark without first-run counters counts its loop's mean as its first run.
    return {"first": b.get("first_ms", loop), "loop": loop,
            "first_faults": b.get("first_faults"), "faults": b.get("faults"), "first_cpu": b.get("first_cpu_ms"),
            **{k: b[k] for k in ("rss_mib", "huge_mib", "cell_kib", "rss_kib", "huge_kib") if k in b}}


def run_csv_peer():
    out = subprocess.run([sys.executable, os.path.join(HERE, "csv_peer.py"), "--json"],
                         capture_output=True, text=True, check=True).stdout
    f = json.loads(out)
    return {work: {"first": v["first_ms"], "loop": v["mean_ms"], "first_faults": v["first_faults"],
                   "faults": v["faults"], "first_cpu": v.get("first_cpu_ms")} for work, v in f.items()}


def faults(f):
    return "-" if f.get("first_faults") is None else f"{f['first_faults']:.0f}/{f['faults']:.0f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build-rel", "bench"))
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--works", default="", help="only the works whose name matches this regular expression")
    args = ap.parse_args()
    wanted = lambda work: re.search(args.works, work)
    # A benchmark with no peer that was not built is left out.
    built = lambda binary: os.path.exists(os.path.join(args.build, binary))
    pairs = [p for p in PAIRS if wanted(p[0])]
    singles = [s for s in SINGLES if built(s[1]) and wanted(s[0])]
    starts = [s for s in STARTS if built(s[1][0]) and built(s[2][0]) and wanted(s[0])]
    stores = [s for s in STORES if built(s[1]) and wanted(s[0])]
    rounds = []
    for r in range(args.rounds):
        print(f"round {r + 1} of {args.rounds}", file=sys.stderr)
        done = {}
        for work, ours, peer, goal in (pairs + [(w, o, p, None) for w, o, p, _, _ in starts] +
                                       [(w, (b, n), (None, None), None) for w, b, n in singles] +
                                       [(w, (b, n), (None, None), None) for w, b, n, _ in stores]):
            for binary, name in (ours, peer):
                if binary is None or (binary, name) in done:
                    continue
                if binary == "csv_peer.py":
                    for w, f in run_csv_peer().items():
                        done[(binary, w)] = f
                else:
                    done[(binary, name)] = run_bench(args.build, binary, name)
        rounds.append(done)

    def best(key):
        # The round of the best first run, and the best loop of all rounds.
        first = min((r[key] for r in rounds), key=lambda f: f["first"])
        return dict(first, loop=min(r[key]["loop"] for r in rounds))

    if pairs or singles:
        print("First runs (each in a fresh process), best of %d rounds; loop = the benchmark's mean over its "
              "iterations; faults = minor page faults, first run / loop's mean; ratio = peer / ours." % args.rounds)
        print(f"{'work':42} {'ours first':>11} {'loop':>9} {'faults':>13} {'peer first':>11} {'loop':>9} "
              f"{'faults':>15} {'ratio':>7} {'worst':>6} {'goal':>6}")
    for work, ours, peer, goal in pairs:
        o, p = best(ours), best(peer)
        ratio = p["first"] / o["first"]
        worst = min(r[peer]["first"] / r[ours]["first"] for r in rounds)
        mark = "" if goal is None else (f"{goal:g}x " + ("met" if ratio >= goal else "NOT met"))
        print(f"{work:42} {o['first']:9.1f}ms {o['loop']:7.1f}ms {faults(o):>13} {p['first']:9.1f}ms "
              f"{p['loop']:7.1f}ms {faults(p):>15} {ratio:6.1f}x {worst:5.1f}x {mark}")
    for work, ob, on in singles:
        o = best((ob, on))
        slowest = max(r[(ob, on)]["first"] for r in rounds)
        print(f"{work:42} {o['first']:9.1f}ms {o['loop']:7.1f}ms (slowest first run {slowest:.1f} ms)")
    if starts:
        print("\nStarts, launch to the window shown (each a fresh process), best of %d rounds, wall and processor "
              "time; resident memory and anonymous large pages then (MiB) of the round with the least memory; "
              "ratios = peer / ours." % args.rounds)
        print(f"{'work':42} {'ours':>9} {'cpu':>7} {'rss':>6} {'huge':>5} {'peer':>9} {'cpu':>7} {'rss':>6} "
              f"{'huge':>5} {'time':>6} {'worst':>6} {'cpu':>6} {'memory':>7} {'goals':>16}")
    for work, ours, peer, time_goal, memory_goal in starts:
        o, p = best(ours), best(peer)
        ocpu, pcpu = (min(r[k]["first_cpu"] for r in rounds) for k in (ours, peer))
        om = min((r[ours] for r in rounds), key=lambda f: f["rss_mib"])
        pm = min((r[peer] for r in rounds), key=lambda f: f["rss_mib"])
        ratio, memory = p["first"] / o["first"], pm["rss_mib"] / om["rss_mib"]
        worst = min(r[peer]["first"] / r[ours]["first"] for r in rounds)
        met = "met" if ratio >= time_goal and memory >= memory_goal else "NOT met"
        print(f"{work:42} {o['first']:7.1f}ms {ocpu:5.0f}ms {om['rss_mib']:6.1f} {om['huge_mib']:5.0f} "
              f"{p['first']:7.1f}ms {pcpu:5.0f}ms {pm['rss_mib']:6.1f} {pm['huge_mib']:5.0f} {ratio:5.2f}x "
              f"{worst:5.2f}x {pcpu / ocpu:5.2f}x {memory:6.2f}x {time_goal:g}x/{memory_goal:g}x {met}")
    if stores:
        print("\nCell stores after their first fill: what the store holds for its rows, and the resident memory "
              "and large pages the fill added (KiB, the round with the least memory); first fill best of %d rounds."
              % args.rounds)
    for work, ob, on, goal in stores:
        o = best((ob, on))
        m = min((r[(ob, on)] for r in rounds), key=lambda f: f["cell_kib"])
        mark = "" if goal is None else f"goal < {goal} KiB " + ("met" if m["cell_kib"] < goal else "NOT met")
        print(f"{work:42} cells {m['cell_kib']:9.1f} KiB, resident +{m['rss_kib']:9.1f} KiB, large pages "
              f"+{m['huge_kib']:7.0f} KiB, first fill {o['first']:8.2f}ms, {o['first_faults']:.0f} faults {mark}")


if __name__ == "__main__":
    main()
