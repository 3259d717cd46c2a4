#!/usr/bin/env python3
"""The Python module's overhead on a million segment-triangle pairs: the same batch from
Python (numpy arrays in; new result arrays, or the caller's through out=) against the C++
benchmark of the optimised build (which reuses its outputs), each timed as Google Benchmark
does (the mean of calls back to back), the median (and the best) of seven interleaved
rounds, on one thread and on eight. Prints the ratios Python / C++.

    cmake --preset release && cmake --build --preset release
    python3 bench/python_batch.py            # or: ZUMBRA_BUILD=build/release python3 ...
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = pathlib.Path(os.environ.get("ZUMBRA_BUILD", ROOT / "build" / "release"))
sys.path.insert(0, str(BUILD / "python"))

import numpy as np  # noqa: E402

import zumbra  # noqa: E402

N = 1_000_000


def cpp_ms(threads):
    """One run of the C++ case (its own few iterations): the time of one batch, in ms."""
    out = subprocess.run(
        [str(BUILD / "bench" / "bench_batch_bench"), f"--benchmark_filter=^SegTri1e6/zumbra/{threads}/",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"][0]["real_time"]  # the case's unit is ms


def python_ms(segs, tris, threads, out=None, min_seconds=0.5):
    """As Google Benchmark times a case: calls back to back for at least min_seconds, and the
    mean time of one call, in ms."""
    calls, t0 = 0, time.perf_counter()
    while True:
        zumbra.BatchDistSegmentTriangle(segs, tris, threads=threads, out=out)
        calls += 1
        elapsed = time.perf_counter() - t0
        if elapsed >= min_seconds:
            return elapsed * 1e3 / calls


def main():
    rng = np.random.default_rng(26)
    segs = rng.uniform(-1, 1, size=(N, 6))
    tris = rng.uniform(-1, 1, size=(N, 9))
    print(f"{'case':<22} {'python(ms)':>11} {'c++(ms)':>9} {'ratio':>6}   "
          f"{'best py':>8} {'best c++':>8} {'ratio':>6}")
    # New result arrays on every call, or the caller's arrays reused through out= (as the
    # C++ case reuses its own).
    reused = (np.empty(N), np.empty((N, 3)), np.empty((N, 3)))
    for threads, out, what in ((1, None, "new"), (1, reused, "out="), (8, None, "new"),
                               (8, reused, "out=")):
        # Seven rounds, the two sides interleaved, so that a slow spell of a shared machine
        # falls on both; the medians count.
        python_ms(segs, tris, threads, out, 0)  # warm: the first call pays for loading
        py, cpp = [], []
        for _ in range(7):
            py.append(python_ms(segs, tris, threads, out))
            cpp.append(cpp_ms(threads))
        # The medians, and the best runs: on a busy machine the best is the run least
        # disturbed by others.
        mp, mc, bp, bc = statistics.median(py), statistics.median(cpp), min(py), min(cpp)
        print(f"{f'SegTri1e6/{threads}/{what}':<22} {mp:11.1f} {mc:9.1f} {mp / mc:6.3f}   "
              f"{bp:8.1f} {bc:8.1f} {bp / bc:6.3f}")


if __name__ == "__main__":
    main()
