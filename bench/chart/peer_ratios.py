#!/usr/bin/env python3
"""Runs the peer comparison (chart_peer_bench) several times and prints each
peer's time against ours.

Within a run every case and size goes through the peers one after the other,
so each run interleaves them; over the runs the table gives the least and the
median time of each, and the least and the median of the per-run ratios
(peer / Plotvane), by CPU time: on a machine shared with others the wall
time also counts the waits for a processor.

    peer_ratios.py [--rounds N] path/to/chart_peer_bench [Google Benchmark arguments]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(binary, extra, out):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    result = subprocess.run([binary, f"--benchmark_out={out}", "--benchmark_out_format=json"] + extra, env=env,
                            stdout=subprocess.PIPE, text=True, check=True)
    # The first line names the picture folder; the rest is the usual table.
    sys.stdout.write(result.stdout)
    with open(out) as f:
        return json.load(f)["benchmarks"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("binary")
    args, extra = parser.parse_known_args()

    times = {}    # (case, size) -> peer -> [cpu ms per run]
    ratios = {}   # (case, size) -> peer -> [ratio per run]
    skipped = {}  # (case, size) -> peer -> message
    order = []
    with tempfile.TemporaryDirectory() as tmp:
        for r in range(args.rounds):
            print(f"--- run {r + 1} of {args.rounds}", flush=True)
            rows = run(args.binary, extra, os.path.join(tmp, "run.json"))
            this_run = {}
            for row in rows:
                case, size, peer = row["name"][len("BM_"):].split("/")
                key = (case, int(size))
                if key not in order:
                    order.append(key)
                if row.get("error_occurred"):
                    skipped.setdefault(key, {})[peer] = row.get("error_message", "")
                    continue
                # Times in milliseconds, whatever unit the row was given in.
                scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[row["time_unit"]]
                cpu = row["cpu_time"] * scale
                times.setdefault(key, {}).setdefault(peer, []).append(cpu)
                this_run.setdefault(key, {})[peer] = cpu
            for key, peers in this_run.items():
                ours = peers.get("Plotvane")
                for peer, t in peers.items():
                    if ours and peer != "Plotvane":
                        ratios.setdefault(key, {}).setdefault(peer, []).append(t / ours)

    print()
    print(f"CPU time over {args.rounds} interleaved runs; ratio = peer / Plotvane, per run")
    print(f"{'case':12s} {'points':>8s} {'peer':12s} {'least ms':>10s} {'median ms':>10s} "
          f"{'least ratio':>12s} {'median ratio':>13s}")
    for key in order:
        case, size = key
        for peer, ts in times.get(key, {}).items():
            rs = ratios.get(key, {}).get(peer)
            ratio = f"{min(rs):12.1f} {statistics.median(rs):13.1f}" if rs else f"{'':12s} {'':13s}"
            print(f"{case:12s} {size:8d} {peer:12s} {min(ts):10.2f} {statistics.median(ts):10.2f} {ratio}")
        for peer, message in skipped.get(key, {}).items():
            print(f"{case:12s} {size:8d} {peer:12s} not measured: {message}")


if __name__ == "__main__":
    main()
