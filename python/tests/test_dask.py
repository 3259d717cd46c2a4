"""The Dask example on two local workers gives the single-process answer."""
import importlib
import os

import numpy as np
import pytest

from conftest import ROOT

distributed = pytest.importorskip("distributed")

EXAMPLES = ROOT / "examples" / "python"


def load_example(monkeypatch):
    # Imported by name from the examples folder, as the workers import it.
    monkeypatch.syspath_prepend(str(EXAMPLES))
    return importlib.import_module("dask_nearest")


def test_two_local_workers_equal_one_process(monkeypatch):
    # The workers are new processes: they find the module and the example as this one does.
    path = os.pathsep.join(p for p in [str(EXAMPLES), os.environ.get("PYTHONPATH", "")] if p)
    monkeypatch.setenv("PYTHONPATH", path)
    ex = load_example(monkeypatch)
    vertices, indices = ex.make_mesh(40)
    segments = ex.make_segments(3000, 10.0)
    with ex.local_cluster(2) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        assert all(w.startswith("tcp://127.0.0.1:") for w in client.scheduler_info()["workers"])
        dist, index = ex.nearest_on_cluster(client, vertices, indices, segments, partitions=5)
    single, single_index = ex.nearest_partition(vertices, indices, segments, threads=1)
    assert np.array_equal(index, single_index)
    assert np.array_equal(dist, single)
    assert (index >= 0).all()
