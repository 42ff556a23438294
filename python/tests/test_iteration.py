"""len, in, iteration over code points and records, and blocks."""

import re

from conftest import run_cli


def test_iteration_gives_each_code_point_with_data_once(db):
    code_points = list(db)
    assert len(code_points) == len(db) == len(set(code_points))
    assert all(isinstance(cp, int) and cp in db for cp in code_points)
    blocks = db.blocks()
    assert code_points == [cp for b in blocks for cp in range(b.first, b.last + 1) if cp in db]


def test_records_follow_the_iteration(db):
    assert [record.code_point for record in db.records()] == list(db)


def test_blocks_are_the_tools(cli, db):
    info = run_cli(cli, "--db", db.name, "info")
    assert info.returncode == 0, info.stderr
    rows = re.findall(r"^\s+U\+([0-9A-F]+)\s+U\+([0-9A-F]+)\s", info.stdout, re.M)
    assert [(b.first, b.last) for b in db.blocks()] == [(int(f, 16), int(l, 16)) for f, l in rows]


def test_the_sample_holds_the_code_points_of_its_lines(sample_text):
    import varnok

    fields = ("kRSUnicode", "kTotalStrokes", "kMandarin", "kHanYu", "kJapaneseOn")
    expected = set()
    with open(sample_text, encoding="utf-8") as text:
        for line in text:
            parts = line.split("\t")
            if line.startswith("U+") and len(parts) == 3 and parts[1] in fields:
                expected.add(int(parts[0][2:], 16))
    sample = varnok.Database(sample_text)
    assert set(sample) == expected
    assert len(sample) == len(expected)
