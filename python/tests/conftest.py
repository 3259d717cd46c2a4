"""The tests import the module that was just built: scripts/test puts <build>/python on
PYTHONPATH (and names the build in ZUMBRA_BUILD_DIR)."""
import os
import pathlib

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture
def rng():
    # Fixed unless ZUMBRA_SEED says otherwise, as in the C++ tests.
    seed = int(os.environ.get("ZUMBRA_SEED", "26"), 0)
    print(f"seed {seed}")
    return np.random.default_rng(seed)
