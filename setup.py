"""Builds the Python module varnok: the library's sources and the tool's
database library compiled into one extension with pybind11's setuptools
helpers, and the bundled Unicode 17.0 database made from the committed data
by the extension itself.

    python3 -m venv --system-site-packages venv
    venv/bin/pip install --no-build-isolation .
"""

import glob
import importlib.util
import lzma
import os
import re
import shutil
import tempfile

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

ROOT = os.path.dirname(os.path.abspath(__file__))
# The committed lines of Unicode 17.0 that the import reads.
DATABASE_TEXT = os.path.join("data", "unihan-17.0-varnok.txt.xz")
DATABASE_NAME = "unihan-17.0.bin"


def project_version():
    """The version is the CMake project's, so that it is stated once."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        return re.search(r"project\(\w+\s+VERSION\s+([0-9.]+)", cmake.read()).group(1)


def sources(*patterns):
    found = []
    for pattern in patterns:
        found += sorted(glob.glob(pattern))
    return found


extension = Pybind11Extension(
    "varnok._varnok",
    sources(
        "varnok/src/*.cpp",
        "varnok/tooling/*.cpp",
        "python/src/*.cpp",
    )
    + ["varnok/cli/Database.cpp", "varnok/cli/CharacterReport.cpp", "varnok/cli/Utf8.cpp"],
    include_dirs=["varnok/include", "varnok/src", "varnok/tooling", "varnok/cli"],
    define_macros=[("VARNOK_STATIC", None), ("VARNOK_CLI_DATA_RELDIR", '"../share/varnok"')],
    cxx_std=17,
)


def load_extension(path):
    spec = importlib.util.spec_from_file_location("varnok._varnok", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class build_ext_with_database(build_ext):
    """After the extension, the bundled database: the extension imports the
    committed text and writes the binary database into the package."""

    def run(self):
        super().run()
        native = load_extension(self.get_ext_fullpath("varnok._varnok"))
        target = os.path.join(os.path.dirname(self.get_ext_fullpath("varnok._varnok")), "data")
        os.makedirs(target, exist_ok=True)
        with tempfile.TemporaryDirectory() as scratch:
            text = os.path.join(scratch, "unihan.txt")
            with lzma.open(os.path.join(ROOT, DATABASE_TEXT)) as packed, open(text, "wb") as plain:
                shutil.copyfileobj(packed, plain)
            native.Database(text).save(os.path.join(target, DATABASE_NAME))
        shutil.copy(os.path.join(ROOT, "data", "LICENSE-UNICODE.txt"), target)


setup(
    version=project_version(),
    package_dir={"": "python"},
    packages=["varnok"],
    package_data={"varnok": ["py.typed", "*.pyi"]},
    ext_modules=[extension],
    cmdclass={"build_ext": build_ext_with_database},
    options={"build": {"build_base": "build-python"}},
    zip_safe=False,
)
