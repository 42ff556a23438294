"""save(): byte-identical round trips, the listing, and refused targets."""

import os

import pytest

import varnok
from conftest import run_cli


def test_save_and_reopen_byte_identical(db, tmp_path):
    first, second = tmp_path / "first.bin", tmp_path / "second.bin"
    db.save(first)
    with open(varnok.DEFAULT_DATABASE, "rb") as bundled:
        assert first.read_bytes() == bundled.read()
    varnok.Database.from_bytes(first.read_bytes()).save(str(second))
    assert second.read_bytes() == first.read_bytes()


def test_text_saved_as_binary_is_what_the_tool_builds(cli, sample_text, tmp_path):
    varnok.Database(sample_text).save(tmp_path / "module.bin")
    built = run_cli(cli, "build", "-o", str(tmp_path / "tool.bin"), sample_text)
    assert built.returncode == 0, built.stderr
    assert (tmp_path / "module.bin").read_bytes() == (tmp_path / "tool.bin").read_bytes()


def test_the_listing_is_the_tools_dump(cli, sample_text, tmp_path):
    varnok.Database(sample_text).save(tmp_path / "listing.txt", listing=True)
    dump = run_cli(cli, "--db", sample_text, "dump")
    assert dump.returncode == 0, dump.stderr
    assert (tmp_path / "listing.txt").read_text(encoding="utf-8") == dump.stdout


@pytest.mark.parametrize(
    "description, target",
    [
        ("a missing folder", "no-such-folder/db.bin"),
        ("a directory", "."),
    ],
)
def test_save_to_an_unwritable_target_raises_os_error(db, tmp_path, description, target):
    with pytest.raises(OSError):
        db.save(tmp_path / target)
    assert sorted(os.listdir(tmp_path)) == [], description


def test_a_failed_save_leaves_the_old_file(db, tmp_path):
    target = tmp_path / "db.bin"
    target.write_bytes(b"old")
    os.chmod(tmp_path, 0o500)
    try:
        if os.access(tmp_path, os.W_OK):
            pytest.skip("running with rights that ignore a read-only folder")
        with pytest.raises(OSError):
            db.save(target)
    finally:
        os.chmod(tmp_path, 0o700)
    assert target.read_bytes() == b"old"


def test_the_bundled_database_is_the_tools_default(cli):
    import re

    info = run_cli(cli, "info")
    assert info.returncode == 0, info.stderr
    default = re.match(r"database\s+(.+) \(binary", info.stdout).group(1)
    with open(default, "rb") as tool_default, open(varnok.DEFAULT_DATABASE, "rb") as bundled:
        assert bundled.read() == tool_default.read()
