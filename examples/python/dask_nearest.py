#!/usr/bin/env python3
"""The nearest triangle of a mesh for many segments, spread over a Dask cluster.

The query set is cut into partitions; each partition runs zumbra.BatchNearestSegment on a
worker, against the mesh that every worker received once; the distances and triangle
indices come back in the order of the queries. Each row is answered by the library's single
query, so the answer is the one a single process gives, to the last bit.

    python3 examples/python/dask_nearest.py                      # a LocalCluster on 127.0.0.1
    python3 examples/python/dask_nearest.py tcp://10.0.0.5:8786  # a running scheduler

The workers need the zumbra module (PYTHONPATH=build/default/python, or an installed one).
"""
import argparse
import sys
import time

import numpy as np

import zumbra


def make_mesh(cells):
    """A wavy grid of 2 cells^2 triangles over [0, cells/4]^2: (vertices (v, 3), indices (t, 3))."""
    g = np.arange(cells + 1) * 0.25
    x, y = np.meshgrid(g, g, indexing="ij")
    z = 0.3 * np.sin(x) * np.cos(1.3 * y)
    vertices = np.stack([x.ravel(), y.ravel(), z.ravel()], axis=1)
    k = np.arange(cells + 1).reshape(-1, 1) * (cells + 1) + np.arange(cells + 1)
    a, b, c, d = k[:-1, :-1].ravel(), k[1:, :-1].ravel(), k[:-1, 1:].ravel(), k[1:, 1:].ravel()
    indices = np.concatenate([np.stack([a, b, d], 1), np.stack([a, d, c], 1)]).astype(np.int64)
    return np.ascontiguousarray(vertices), indices


def make_segments(n, size, seed=26):
    """n segments (n, 6) scattered above and below the mesh, up to 0.5 long."""
    rng = np.random.default_rng(seed)
    start = np.column_stack([rng.uniform(0, size, n), rng.uniform(0, size, n), rng.uniform(-1, 1, n)])
    step = rng.normal(size=(n, 3))
    step *= (rng.uniform(0, 0.5, n) / np.linalg.norm(step, axis=1))[:, None]
    return np.ascontiguousarray(np.hstack([start, start + step]))


def nearest_partition(vertices, indices, segments, threads=1):
    """The batch on one partition: (distances, triangle indices)."""
    mesh = zumbra.TriMesh(vertices, indices)
    dist, index, _, _ = zumbra.BatchNearestSegment(mesh, segments, threads=threads)
    return dist, index


def nearest_on_cluster(client, vertices, indices, segments, partitions, threads=1):
    """Splits the segments into partitions, runs each on the cluster, gathers in order."""
    mesh_v, mesh_i = client.scatter([vertices, indices], broadcast=True)
    # The partitions go to the workers as data of their own, not inside the task graph.
    parts = client.scatter([np.ascontiguousarray(p) for p in np.array_split(segments, partitions)])
    futures = [client.submit(nearest_partition, mesh_v, mesh_i, p, threads, pure=False)
               for p in parts]
    results = client.gather(futures)
    return (np.concatenate([r[0] for r in results]), np.concatenate([r[1] for r in results]))


def local_cluster(workers=2):
    """A LocalCluster of worker processes on the loopback address, without a dashboard."""
    from distributed import LocalCluster
    return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                        host="127.0.0.1", dashboard_address=None)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("scheduler", nargs="?", help="address of a running Dask scheduler "
                    "(default: a LocalCluster of --workers processes on 127.0.0.1)")
    ap.add_argument("--segments", type=int, default=200000)
    ap.add_argument("--cells", type=int, default=224, help="grid cells per side (2 cells^2 triangles)")
    ap.add_argument("--partitions", type=int, default=8)
    ap.add_argument("--workers", type=int, default=2)
    args = ap.parse_args(argv)

    from distributed import Client
    vertices, indices = make_mesh(args.cells)
    segments = make_segments(args.segments, args.cells * 0.25)
    cluster = None if args.scheduler else local_cluster(args.workers)
    with Client(args.scheduler or cluster) as client:
        t0 = time.perf_counter()
        dist, index = nearest_on_cluster(client, vertices, indices, segments, args.partitions)
        t1 = time.perf_counter()
    if cluster is not None:
        cluster.close()
    single, single_index = nearest_partition(vertices, indices, segments, threads=1)
    t2 = time.perf_counter()
    same = np.array_equal(dist, single) and np.array_equal(index, single_index)
    print(f"{len(indices)} triangles, {len(segments)} segments in {args.partitions} partitions")
    print(f"cluster: {t1 - t0:.2f} s; one process, one thread: {t2 - t1:.2f} s")
    print(f"mean distance {dist.mean():.6f}, nearest of segment 0: triangle {index[0]} "
          f"at {dist[0]:.6f}")
    print("same as one process:", "yes" if same else "NO")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
