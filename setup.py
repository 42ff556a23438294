"""Builds the Python module varnok: the extension's sources (the list in
python/src/sources.txt, which the CMake build reads too) compiled together
with the sources of the library and of varnok_tooling into one extension
with pybind11's setuptools helpers, and the bundled Unicode 17.0 database
made from the committed data by the extension itself.

    python3 -m venv --system-site-packages venv
    venv/bin/pip install --no-build-isolation .
"""

import glob
import importlib.util
import os
import re

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

ROOT = os.path.dirname(os.path.abspath(__file__))
# The committed lines of Unicode 17.0 that the import reads.
DATABASE_TEXT = os.path.join("data", "unihan-17.0-varnok.txt.xz")


def project_version():
    """The version is the CMake project's, so that it is stated once."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        return re.search(r"project\(\w+\s+VERSION\s+([0-9.]+)", cmake.read()).group(1)


def library_sources(*folders):
    """Every source of the folders: the library and varnok_tooling, which the
    CMake build compiles as libraries of their own. The module is for Linux:
    of the platform layer's sources (one per platform, *Posix.cpp and
    *Windows.cpp) it takes the POSIX ones."""
    found = []
    for folder in folders:
        found += sorted(f for f in glob.glob(os.path.join(folder, "*.cpp"))
                        if not f.endswith("Windows.cpp"))
    return found


def extension_sources():
    """The extension's own sources, as python/src/sources.txt lists them."""
    with open(os.path.join(ROOT, "python", "src", "sources.txt"), encoding="utf-8") as listing:
        names = [line.strip() for line in listing if line.strip() and not line.startswith("#")]
    return [os.path.join("python", "src", name) for name in names]


extension = Pybind11Extension(
    "varnok._varnok",
    library_sources("varnok/src", "varnok/tooling") + extension_sources(),
    # nlohmann-json and utfcpp come from /usr/include (utfcpp's utf8.h).
    include_dirs=["varnok/include", "varnok/src", "varnok/tooling"],
    define_macros=[("VARNOK_STATIC", None), ("VARNOK_VERSION", f'"{project_version()}"')],
    extra_link_args=["-Wl,--version-script=python/src/module.map"],
    cxx_std=17,
)


def load_build_helper():
    module_location = importlib.util.spec_from_file_location(
        "build_database", os.path.join(ROOT, "python", "build_database.py"))
    module = importlib.util.module_from_spec(module_location)
    module_location.loader.exec_module(module)
    return module


class build_ext_with_database(build_ext):
    """After the extension, the bundled database, made by the extension."""

    def run(self):
        super().run()
        extension_path = self.get_ext_fullpath("varnok._varnok")
        load_build_helper().build_database(
            extension_path,
            os.path.join(ROOT, DATABASE_TEXT),
            os.path.join(ROOT, "data", "LICENSE-UNICODE.txt"),
            os.path.dirname(extension_path),
        )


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
