"""Builds and installs the Python module zumbra offline: Debian's setuptools drives the
project's own CMake build (no download), and the package carries the shared library beside
the module, which finds it through its run path ($ORIGIN).

    pip install --no-build-isolation ./python
"""
import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(zumbra VERSION ([0-9.]+)", f.read())
    return m.group(1) if m else "0.0.0"


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        package_dir = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        os.makedirs(package_dir, exist_ok=True)
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call(
            ["cmake", "-S", ROOT, "-B", build_dir, *generator,
             "-DCMAKE_BUILD_TYPE=Release",
             "-DZUMBRA_BUILD_TESTS=OFF", "-DZUMBRA_BUILD_EXAMPLES=OFF", "-DZUMBRA_BUILD_BENCH=OFF",
             "-DZUMBRA_BUILD_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}",
             "-DZUMBRA_PYTHON_RPATH=$ORIGIN"])
        jobs = os.environ.get("ZUMBRA_JOBS", "8")
        subprocess.check_call(["cmake", "--build", build_dir, "--target", "_zumbra", "-j", jobs])
        for module in glob.glob(os.path.join(build_dir, "python", "zumbra", "_zumbra*.so")):
            shutil.copy2(module, package_dir)
        # The library under its soname, which is what the module asks for.
        for lib in glob.glob(os.path.join(build_dir, "libzumbra.so.*")):
            if re.fullmatch(r"libzumbra\.so\.\d+", os.path.basename(lib)):
                shutil.copy2(os.path.realpath(lib), os.path.join(package_dir, os.path.basename(lib)))


setup(
    name="zumbra",
    version=project_version(),
    description="The numerical and geometric kernel Zumbra, with batch queries on numpy arrays",
    packages=["zumbra"],
    package_dir={"zumbra": "zumbra"},
    ext_modules=[CMakeExtension("zumbra._zumbra")],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    # numpy comes from the system (Debian's python3-numpy): naming it here would send pip
    # to an index, and the install is offline.
    zip_safe=False,
)
