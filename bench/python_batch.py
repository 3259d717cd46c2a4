#!/usr/bin/env python3
"""The Python module's overhead on a million segment-triangle pairs: the same batch from
Python (numpy arrays in, new arrays out) against the C++ benchmark of the optimised build,
each the median of five runs, on one thread and on eight. Prints the ratio Python / C++.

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


def cpp_median_ms(threads):
    out = subprocess.run(
        [str(BUILD / "bench" / "bench_batch_bench"), f"--benchmark_filter=^SegTri1e6/zumbra/{threads}/",
         "--benchmark_format=json", "--benchmark_repetitions=5",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            return b["real_time"]  # in ms (the case's unit)
    raise RuntimeError("no median in the benchmark's output")


def python_median_ms(segs, tris, threads):
    times = []
    for _ in range(5):
        t0 = time.perf_counter()
        zumbra.BatchDistSegmentTriangle(segs, tris, threads=threads)
        times.append((time.perf_counter() - t0) * 1e3)
    return statistics.median(times)


def main():
    rng = np.random.default_rng(26)
    segs = rng.uniform(-1, 1, size=(N, 6))
    tris = rng.uniform(-1, 1, size=(N, 9))
    print(f"{'case':<28} {'python(ms)':>12} {'c++(ms)':>12} {'ratio':>8}")
    for threads in (1, 8):
        py = python_median_ms(segs, tris, threads)
        cpp = cpp_median_ms(threads)
        print(f"{'SegTri1e6/threads=' + str(threads):<28} {py:12.1f} {cpp:12.1f} {py / cpp:8.3f}")


if __name__ == "__main__":
    main()
