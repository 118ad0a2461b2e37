#!/usr/bin/env python3
"""Paired timing of two shell commands: ours against a peer, run one after the other.

    scripts/paired-runs.py [-n PAIRS] [-b BATCH] [--goal-cpu R] [--goal-wall R] LABEL OURS PEER

Each pair runs both commands (alternating which goes first, so neither always finds the
caches warm) BATCH times each and takes the CPU time (user + system, from the kernel's
accounting of the finished children) and the wall time of each. The ratio of a pair is
ours / peer; the medians of the ratios are printed, since one busy moment on a shared
machine spoils a pair but not the median. Exit status 1 when a command fails or a goal is
missed.

BENCH_RT=1 in the environment runs both commands at real-time priority (chrt -f 50, root
only), which shields the timing from other work on a shared machine.
"""
import argparse
import os
import resource
import shlex
import statistics
import subprocess
import sys
import time


def run_batch(cmd, batch):
    if os.environ.get("BENCH_RT") == "1":
        cmd = "chrt -f 50 /bin/bash -c " + shlex.quote(cmd)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    for _ in range(batch):
        r = subprocess.run(cmd, shell=True, executable="/bin/bash", stdout=subprocess.DEVNULL)
        if r.returncode != 0:
            sys.exit(f"command failed ({r.returncode}): {cmd}")
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu / batch, wall / batch


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=7, help="pairs (default 7)")
    ap.add_argument("-b", type=int, default=1, help="runs of each command per pair (default 1)")
    ap.add_argument("--goal-cpu", type=float)
    ap.add_argument("--goal-wall", type=float)
    ap.add_argument("label")
    ap.add_argument("ours")
    ap.add_argument("peer")
    a = ap.parse_args()
    run_batch(a.ours, 1)  # warm the page cache for both
    run_batch(a.peer, 1)
    ours, peer = [], []
    for i in range(a.n):
        if i % 2 == 0:
            ours.append(run_batch(a.ours, a.b))
            peer.append(run_batch(a.peer, a.b))
        else:
            peer.append(run_batch(a.peer, a.b))
            ours.append(run_batch(a.ours, a.b))
    cpu_ratio = statistics.median(o[0] / p[0] for o, p in zip(ours, peer))
    wall_ratio = statistics.median(o[1] / p[1] for o, p in zip(ours, peer))
    med = lambda runs, k: statistics.median(r[k] for r in runs)
    load = os.getloadavg()[0]
    print(f"{a.label}: ours {med(ours, 0):.4f} s cpu {med(ours, 1):.4f} s wall | "
          f"peer {med(peer, 0):.4f} s cpu {med(peer, 1):.4f} s wall | "
          f"ratio {cpu_ratio:.3f} cpu {wall_ratio:.3f} wall (median of {a.n} pairs, load {load:.2f})")
    missed = []
    if a.goal_cpu is not None and cpu_ratio > a.goal_cpu:
        missed.append(f"cpu ratio above {a.goal_cpu}")
    if a.goal_wall is not None and wall_ratio > a.goal_wall:
        missed.append(f"wall ratio above {a.goal_wall}")
    if missed:
        print(f"{a.label}: goal missed: {', '.join(missed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
