"""cmake --install puts the package where Python finds it, with a run path to the library."""
import os
import pathlib
import subprocess
import sys

import pytest

BUILD = os.environ.get("ZUMBRA_BUILD_DIR")


@pytest.mark.skipif(not BUILD, reason="ZUMBRA_BUILD_DIR names no build (scripts/test sets it)")
def test_installed_package_imports_and_answers(tmp_path):
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(tmp_path)], check=True,
                   stdout=subprocess.DEVNULL)
    site = next(tmp_path.glob("lib*/python3/dist-packages"))
    code = ("import numpy as np, zumbra;"
            "d, _, _ = zumbra.BatchDistSegmentTriangle(np.array([[0., 0, 1, 1, 0, 1]]),"
            " np.array([[0., 0, 0, 1, 0, 0, 0, 1, 0]]));"
            "print(zumbra.__file__, d[0])")
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(site)
    out = subprocess.run([sys.executable, "-c", code], check=True, env=env, cwd=tmp_path,
                         capture_output=True, text=True).stdout.split()
    assert pathlib.Path(out[0]).is_relative_to(tmp_path)
    assert float(out[1]) == 1.0


@pytest.mark.skipif(not os.environ.get("ZUMBRA_TEST_PIP"),
                    reason="set ZUMBRA_TEST_PIP=1: a release build of the whole library (about a minute)")
def test_pip_installs_offline_without_build_isolation(tmp_path):
    root = pathlib.Path(__file__).resolve().parents[2]
    subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                    "--target", str(tmp_path / "site"), str(root / "python")], check=True,
                   stdout=subprocess.DEVNULL)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = str(tmp_path / "site")
    out = subprocess.run([sys.executable, "-c", "import zumbra; print(zumbra.__file__)"], check=True,
                         env=env, cwd=tmp_path, capture_output=True, text=True).stdout.strip()
    assert pathlib.Path(out).is_relative_to(tmp_path)
