"""Shared fixtures: the bundled database, the built varnok-cli to compare
with, and small files written for a test."""

import os
import random
import subprocess

import pytest

import varnok

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.fixture(scope="session")
def db():
    return varnok.Database()


@pytest.fixture(scope="session")
def cli():
    """The built tool, from VARNOK_CLI (set by ctest) or the release build."""
    path = os.environ.get("VARNOK_CLI") or os.path.join(REPO, "build", "bin", "varnok-cli")
    if not os.access(path, os.X_OK):
        pytest.skip(f"varnok-cli is not built ({path}); build it to compare the module with it")
    return path


def run_cli(cli, *args, stdin=None):
    return subprocess.run([cli, *args], input=stdin, capture_output=True, text=True, check=False)


@pytest.fixture(scope="session")
def sample_code_points(db):
    """About 300 code points with data from every block, with a fixed seed,
    and the characters the README shows."""
    chosen = random.Random(17).sample(list(db), 300)
    return sorted(set(chosen) | {0x4E00, 0x5B57, 0x8FBB, 0x6211, 0x20000})


@pytest.fixture(scope="session")
def sample_text():
    path = os.environ.get("NORVANE_SAMPLE_FILE") or os.path.join(REPO, "data", "unihan-sample.txt")
    if not os.path.exists(path):
        pytest.skip(f"the sample text is absent: {path}")
    return path


@pytest.fixture
def write_file(tmp_path):
    """Writes bytes or text to a new file in the test's folder; returns its path."""

    def write(name, content):
        path = tmp_path / name
        path.write_bytes(content if isinstance(content, bytes) else content.encode("utf-8"))
        return str(path)

    return write


@pytest.fixture(scope="session")
def unihan_15_text():
    """The real merged 15.0 text, which the test run unpacks (NORVANE_UNIHAN_FILE)."""
    path = os.environ.get("NORVANE_UNIHAN_FILE") or os.path.join(REPO, "build", "data",
                                                                 "unihan-15.0-merged.txt")
    if not os.path.exists(path):
        pytest.skip(f"the Unicode Han database 15.0 is absent ({path}); see README, 'The real database'")
    return path
