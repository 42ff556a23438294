"""Opening databases: every refused input raises with the tool's message and
is never taken as an empty database."""

import random
import struct

import pytest

import varnok
from conftest import run_cli

TEXT_LINE = "U+4E00\tkRSUnicode\t1.0\nU+4E00\tkTotalStrokes\t1\n"


def bundled_bytes():
    with open(varnok.DEFAULT_DATABASE, "rb") as f:
        return f.read()


def with_block_head(image, first=None, last=None):
    """The image with the first block's range changed (the header is 26
    bytes; numbers are little-endian)."""
    head = bytearray(image)
    old_first, old_last = struct.unpack_from("<ii", head, 26)
    struct.pack_into("<ii", head, 26, old_first if first is None else first,
                     old_last if last is None else last)
    return bytes(head)


BAD_CONTENT = [
    ("an empty file", lambda: b""),
    ("random bytes", lambda: random.Random(9).randbytes(4096)),
    ("a text file of another kind", lambda: b"root:x:0:0:root:/root:/bin/bash\n"),
    ("a zip archive's head", lambda: b"PK\x03\x04" + bytes(60)),
    ("comments only", lambda: b"# Unihan, nothing else\n#\n"),
    ("descending code points", lambda: ("U+4E01\tkRSUnicode\t1.1\n" + TEXT_LINE).encode()),
    ("the first 10 bytes of a binary database", lambda: bundled_bytes()[:10]),
    ("a binary database cut in half", lambda: bundled_bytes()[: len(bundled_bytes()) // 2]),
    ("a code point above U+10FFFF", lambda: with_block_head(bundled_bytes(), first=0x110000)),
    ("a block that ends before it starts", lambda: with_block_head(bundled_bytes(), last=0x33FF)),
    ("a reading beyond the binary format's limits",
     lambda: (TEXT_LINE + "U+4E00\tkMandarin\t" + "a" * 300 + "\n").encode()),
]


# What the format cannot hold, as opposed to what is no database at all.
BEYOND_LIMITS = {"a reading beyond the binary format's limits"}


@pytest.mark.parametrize("description, content", BAD_CONTENT, ids=[row[0] for row in BAD_CONTENT])
def test_refused_files_raise_their_kind_of_value_error(write_file, description, content):
    expected = varnok.LimitError if description in BEYOND_LIMITS else varnok.DatabaseError
    with pytest.raises(expected) as refused:
        varnok.Database(write_file("input", content()))
    assert isinstance(refused.value, ValueError) and type(refused.value) is expected


@pytest.mark.parametrize("description, content", BAD_CONTENT, ids=[row[0] for row in BAD_CONTENT])
def test_refusals_carry_the_tools_message(cli, write_file, description, content):
    path = write_file("input", content())
    with pytest.raises(ValueError) as refused:
        varnok.Database(path)
    tool = run_cli(cli, "--db", path, "info")
    assert tool.returncode == 2, description
    assert tool.stderr.strip() == f"varnok-cli: {refused.value}", description


@pytest.mark.parametrize(
    "description, content",
    [row for row in BAD_CONTENT if row[1]()[:19] == b"zefra varnok binary" or not row[1]()],
    ids=[row[0] for row in BAD_CONTENT if row[1]()[:19] == b"zefra varnok binary" or not row[1]()],
)
def test_refused_images_raise_value_error(description, content):
    with pytest.raises(varnok.DatabaseError):
        varnok.Database.from_bytes(content())


@pytest.mark.parametrize(
    "description, name",
    [("a missing file", "missing.bin"), ("a directory", ".")],
)
def test_unreadable_paths_raise_os_error(cli, tmp_path, description, name):
    path = str(tmp_path / name)
    with pytest.raises(OSError) as refused:
        varnok.Database(path)
    tool = run_cli(cli, "--db", path, "info")
    assert tool.stderr.strip() == f"varnok-cli: {refused.value}", description


def test_paths_may_be_path_like_or_bytes(tmp_path):
    image = bundled_bytes()
    (tmp_path / "db.bin").write_bytes(image)
    for path in (tmp_path / "db.bin", str(tmp_path / "db.bin").encode()):
        assert "辻" in varnok.Database(path)


@pytest.mark.parametrize("kind", [bytes, bytearray, memoryview])
def test_from_bytes_takes_any_bytes_like_image(db, kind):
    loaded = varnok.Database.from_bytes(kind(bundled_bytes()))
    assert len(loaded) == len(db)
    assert loaded["辻"].to_dict() == db["辻"].to_dict()


def test_text_reads_the_japan1_field_under_any_prefix(write_file):
    for field in ("kRSZefra_Japan1_6", "kRSQuillo_Japan1_6", "kRSAbc_Japan1_6"):
        path = write_file("text.txt", TEXT_LINE + f"U+4E00\t{field}\tC+1200+1.1.0\n")
        assert [g.cid for g in varnok.Database(path)["一"].cids] == [1200], field


def test_text_opens_as_the_sample(sample_text, db):
    sample = varnok.Database(sample_text)
    assert sample.name == sample_text
    assert sample["辻"].cids == db["辻"].cids
