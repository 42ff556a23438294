"""python3 -m varnok prints what varnok-cli query prints."""

import subprocess
import sys

import pytest

from conftest import run_cli


def run_module(*args, stdin=None):
    return subprocess.run([sys.executable, "-m", "varnok", *args], input=stdin,
                          capture_output=True, text=True, check=False)


@pytest.mark.parametrize(
    "description, args, status",
    [
        ("characters with data", ["辻", "字", "U+20000"], 0),
        ("several characters in one argument", ["一丁"], 0),
        ("a code point in lower case", ["u+4e00"], 0),
        ("a character without data", ["A", "一"], 1),
    ],
)
def test_module_prints_what_the_tool_prints(cli, db, description, args, status):
    module = run_module("--db", db.name, *args)
    tool = run_cli(cli, "--db", db.name, "query", *args)
    assert (module.returncode, module.stdout) == (status, tool.stdout), description
    assert module.stderr.replace("varnok:", "varnok-cli:") == tool.stderr, description


def test_module_reads_standard_input_as_the_tool_does(cli, db):
    for args in ([], ["-"]):
        module = run_module("--db", db.name, *args, stdin="辻 U+4E00\nA")
        tool = run_cli(cli, "--db", db.name, "query", *args, stdin="辻 U+4E00\nA")
        assert (module.returncode, module.stdout) == (tool.returncode, tool.stdout), args


def test_module_reads_the_sample_of_the_tool(cli, sample_code_points, db):
    args = [f"U+{cp:04X}" for cp in sample_code_points]
    assert run_module(*args).stdout == run_cli(cli, "--db", db.name, "query", *args).stdout


@pytest.mark.parametrize(
    "description, args",
    [
        ("a missing database", ["--db", "/nonexistent/db.bin", "一"]),
        ("a malformed code point", ["U+11FFFF"]),
    ],
)
def test_module_fails_with_status_2(description, args):
    result = run_module(*args)
    assert result.returncode == 2 and result.stderr.startswith("varnok: "), description
