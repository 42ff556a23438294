"""python3 -m varnok prints what varnok-cli query prints."""

import signal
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
        ("JSON", ["--json", "辻", "A"], 1),
        ("a range with gaps, one line each", ["U+4DBE..U+4E01"], 1),
        ("a range in JSON", ["--json", "U+4DBE..U+4E01"], 1),
        ("a bare hexadecimal number, with a hint", ["597D"], 1),
        ("find", ["find", "--radical", "水", "--strokes", "1"], 0),
        ("find in JSON", ["--json", "find", "--cid", "3056"], 0),
        ("find finds nothing", ["find", "--reading", "zzz"], 1),
        ("find says why it finds nothing",
         ["find", "--source", "kRSKangXi", "--radical", "85"], 1),
        ("find without a condition", ["find"], 2),
        ("find with a radical out of range", ["find", "--radical", "999"], 2),
    ],
)
def test_module_prints_what_the_tool_prints(cli, db, description, args, status):
    module = run_module("--db", db.name, *args)
    # The module's operands are query's unless find names the command.
    tool = run_cli(cli, "--db", db.name, *(args if "find" in args else ["query", *args]))
    assert (module.returncode, module.stdout) == (status, tool.stdout), description
    stderr = module.stderr.replace("varnok:", "varnok-cli:")
    assert stderr.replace("python3 -m varnok", "varnok-cli") == tool.stderr, description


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
        ("a malformed code point among good ones", ["辻", "U+12345678", "一"]),
        ("an unknown option", ["--bogus"]),
        ("a find option that is no int", ["find", "--strokes", "one"]),
    ],
)
def test_module_fails_with_status_2(description, args):
    result = run_module(*args)
    assert result.returncode == 2, description
    assert "Traceback" not in result.stderr and "varnok" in result.stderr, description


@pytest.mark.parametrize("args", [["辻"], ["find", "--cid", "3056"]])
def test_a_failed_write_is_a_message_and_status_2(args):
    with open("/dev/full", "w") as full:
        result = subprocess.run([sys.executable, "-m", "varnok", *args], stdout=full,
                                stderr=subprocess.PIPE, text=True, check=False)
    assert result.returncode == 2
    assert result.stderr == "varnok: cannot write to standard output: No space left on device\n"


def test_output_streams_and_a_closed_pipe_ends_quietly():
    # The whole range would be over 200,000 records; the reader takes one line.
    module = subprocess.Popen([sys.executable, "-m", "varnok", "U+3400..U+33479"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert module.stdout.readline() == "U+3400 㐀\n"
    module.stdout.close()
    assert module.wait(timeout=120) == -signal.SIGPIPE
    assert module.stderr.read() == ""
    module.stderr.close()
