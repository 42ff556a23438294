"""Records and the per-character methods, against the tool's JSON output."""

import json
import re

import pytest

import varnok
from conftest import run_cli


@pytest.fixture(scope="session")
def tool_records(cli, db, sample_code_points):
    args = [f"U+{cp:04X}" for cp in sample_code_points]
    result = run_cli(cli, "--db", db.name, "query", "--json", *args)
    assert result.returncode == 0, result.stderr
    return {int(o["codepoint"][2:], 16): o for o in json.loads(result.stdout)}


def test_to_dict_is_the_tools_json(db, tool_records):
    for cp, expected in tool_records.items():
        assert db[cp].to_dict() == expected, f"U+{cp:04X}"


def json_keys(value):
    """A named tuple as the JSON object it comes from: radical_form_strokes
    is radicalFormStrokes there."""
    return {re.sub(r"_(\w)", lambda m: m.group(1).upper(), k): v for k, v in value._asdict().items()}


def test_attributes_carry_the_json_fields_as_python_values(db, sample_code_points):
    for cp in sample_code_points + [0x738B]:
        record, expected = db[cp], db[cp].to_dict()
        assert (record.code_point, record.character) == (cp, chr(cp))
        assert {s: [json_keys(v) for v in vs] for s, vs in record.radical_strokes.items()} == expected["radicalStrokes"]
        assert record.total_strokes == expected["totalStrokes"]
        assert [json_keys(g) for g in record.cids] == expected["cids"]
        assert record.readings == expected["readings"]
        assert (record.han_yu and json_keys(record.han_yu)) == expected["hanYu"]


def test_records_are_values(db):
    with open(varnok.DEFAULT_DATABASE, "rb") as bundled:
        other = varnok.Database.from_bytes(bundled.read())
    assert db["辻"] == db["辻"] == other["辻"] and hash(db["辻"]) == hash(other["辻"])
    assert db["辻"] != db["一"] and db["辻"] != "辻"
    assert len({db["辻"], other["辻"], db["一"]}) == 2
    assert repr(db["辻"]) == "<varnok.Record U+8FBB '辻' total_strokes=5>"


def test_residual_strokes_are_signed(db):
    # Unicode gives 王 kRSUnicode 96.-1.
    assert db["王"].radical_strokes["kRSUnicode"] == [varnok.RadicalStroke(96, -1)]
    assert db.strokes("王", "kRSUnicode") == -1


def test_records_come_from_a_database_only(db):
    # An instance made otherwise would hold no record at all.
    for kind in (varnok.Record, type(db.records())):
        for make in (lambda: kind(), lambda: kind.__new__(kind)):
            with pytest.raises(TypeError):
                make()


@pytest.mark.parametrize(
    "description, key",
    [
        ("the character", "辻"),
        ("an int", 0x8FBB),
        ("U+ notation", "U+8FBB"),
        ("u+ notation in lower case", "u+8fbb"),
        ("0x notation", "0x8FBB"),
    ],
)
def test_keys_that_name_a_character(db, description, key):
    assert db[key].code_point == 0x8FBB, description
    assert db.get(key).code_point == 0x8FBB, description
    assert key in db, description


@pytest.mark.parametrize(
    "description, key, error",
    [
        ("below the code space", -1, ValueError),
        ("beyond U+10FFFF", 0x110000, ValueError),
        ("a huge int", 1 << 80, ValueError),
        ("an empty str", "", ValueError),
        ("two characters", "一二", ValueError),
        ("notation beyond U+10FFFF", "U+110000", ValueError),
        ("notation without digits", "U+", ValueError),
        ("notation with seven digits", "U+0004E00", ValueError),
        ("a lone surrogate in a longer str", "\ud800x", ValueError),
        ("a float", 19968.0, TypeError),
        ("bytes", b"A", TypeError),
        ("None", None, TypeError),
    ],
)
def test_keys_that_name_no_character(db, description, key, error):
    with pytest.raises(error):
        db[key]
    with pytest.raises(error):
        db.get(key)
    assert key not in db, description


def test_a_character_without_data(db):
    with pytest.raises(KeyError):
        db["A"]
    assert db.get("A") is None
    assert db.get("A", "none") == "none"
    assert "A" not in db


def test_records_are_read_only(db):
    with pytest.raises(AttributeError):
        db["辻"].total_strokes = 3


def test_radical_and_strokes_follow_the_source_preference(db):
    # 辻 has Japan1-6 glyphs (radical 24, then 162) and kRSUnicode 162.2.
    assert db.source_preference[0] == "kRSZefra_Japan1_6"
    assert (db.radical("辻"), db.strokes("辻"), db.radical("辻", n=1)) == (24, 2, 162)
    assert (db.radical("辻", "kRSUnicode"), db.strokes("辻", 0)) == (162, 2)
    assert db.radical("辻", "kRSKorean") is None
    other = varnok.Database()
    try:
        other.set_source_preference(["kRSUnicode"])
        assert other.source_preference == ("kRSUnicode", None, None, None, None, None)
        assert other.radical("辻") == 162
        other.set_source_preference([None] * 6)
        assert other.radical("辻") is None
    finally:
        other.set_source_preference(db.source_preference)
    with pytest.raises(ValueError):
        other.set_source_preference(["kRSUnicode"] * 7)
    with pytest.raises(ValueError):
        other.set_source_preference(["kRSNowhere"])
    with pytest.raises(ValueError):
        db.radical("辻", 6)


def test_each_database_answers_for_itself(db):
    # radical() and db[key] remember the database last asked; each database
    # must still answer with its own preference, and so must one made where
    # a freed one lay.
    for _ in range(3):
        other = varnok.Database()
        other.set_source_preference(["kRSUnicode"])
        assert (other.radical("辻"), db.radical("辻"), other.radical("辻")) == (162, 24, 162)
        del other
        fresh = varnok.Database()
        assert (fresh.radical("辻"), fresh["辻"]) == (24, db["辻"])
        del fresh


def test_radical_agrees_with_the_records(db, sample_code_points):
    for cp in sample_code_points:
        unicode = db[cp].radical_strokes["kRSUnicode"]
        assert db.radical(cp, "kRSUnicode") == (unicode[0].radical if unicode else None)


@pytest.mark.parametrize(
    "description, cid, expected",
    [
        ("the CID of 一", 1200, "一"),
        ("a CID of 辻", 8267, "辻"),
        ("CID 656 shares the slot of 1124", 656, "CID1124"),
        ("below the table", 1123, None),
        ("beyond the table", 23058, None),
    ],
)
def test_char_for_cid(db, description, cid, expected):
    if expected == "CID1124":
        expected = db.char_for_cid(1124)
        assert expected is not None
    assert db.char_for_cid(cid) == expected, description


def test_char_for_cid_refuses_what_is_no_cid(db):
    for cid in (-1, 65536):
        with pytest.raises(ValueError):
            db.char_for_cid(cid)


def test_readings(db):
    assert db.readings("辻", "kJapaneseKun") == ["TSUJI"]
    assert db.readings("辻", 9) == []
    assert db.readings("A", "kMandarin") == []
    with pytest.raises(ValueError):
        db.readings("辻", "kTotalStrokes")


@pytest.mark.parametrize(
    "description, call, error",
    [
        ("no key", lambda db: db.radical(), TypeError),
        ("four arguments", lambda db: db.radical("辻", 0, 0, 0), TypeError),
        ("an unknown keyword", lambda db: db.strokes("辻", side=1), TypeError),
        ("key given twice", lambda db: db.radical("辻", key="辻"), TypeError),
        ("n that is no int", lambda db: db.radical("辻", n="1"), TypeError),
        ("an unknown source", lambda db: db.strokes("辻", "kRSNowhere"), ValueError),
        ("source 6 is no radical-stroke source", lambda db: db.radical("辻", 6), ValueError),
        ("a key that names nothing", lambda db: db.radical("U+110000"), ValueError),
        ("get: three arguments", lambda db: db.get("辻", None, None), TypeError),
        ("get: an unknown keyword", lambda db: db.get("辻", fallback=1), TypeError),
        ("get: no key", lambda db: db.get(default=1), TypeError),
    ],
)
def test_lookups_refuse_bad_arguments(db, description, call, error):
    with pytest.raises(error):
        call(db)


@pytest.mark.parametrize(
    "description, call, expected",
    [
        ("keywords", lambda db: db.radical(key="辻", source="kRSUnicode", n=0), 162),
        ("a second kRSUnicode value that is absent", lambda db: db.radical("辻", 0, 1), None),
        ("the second Japan1-6 glyph", lambda db: db.strokes("辻", "kRSZefra_Japan1_6", 1), 3),
        ("a glyph beyond the last", lambda db: db.radical("辻", "kRSZefra_Japan1_6", 4), None),
        ("a huge n", lambda db: db.radical("辻", 5, 1 << 70), None),
        ("a character without data", lambda db: db.strokes("A"), None),
        ("get: a default by keyword", lambda db: db.get(key="A", default=3), 3),
        ("get: a record by keyword", lambda db: db.get(key=0x8FBB).total_strokes, 5),
    ],
)
def test_lookup_answers(db, description, call, expected):
    assert call(db) == expected, description


def test_a_database_made_by_new_alone_is_opened(db):
    # Without __init__ there is still no database that was never opened.
    made = varnok.Database.__new__(varnok.Database)
    assert (made.radical("辻"), made["辻"], len(made)) == (24, db["辻"], len(db))
