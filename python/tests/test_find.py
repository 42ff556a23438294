"""find() against a filter over the iteration."""

import pytest

import varnok

SOURCES = ["kRSUnicode", "kRSKangXi", "kRSKanWa", "kRSKorean", "kRSJapanese"]


def radical_matches(record, source, radical, strokes=None):
    if source == "kRSZefra_Japan1_6":
        pairs = [(g.radical, g.residual_strokes) for g in record.cids]
    else:
        pairs = [(v.radical, v.residual_strokes) for v in record.radical_strokes[source]]
    return any(r == radical and (strokes is None or s == strokes) for r, s in pairs)


FIND_CASES = [
    ("radical under kRSUnicode", dict(radical=162),
     lambda r: radical_matches(r, "kRSUnicode", 162)),
    ("radical and residual strokes", dict(radical=162, strokes=2),
     lambda r: radical_matches(r, "kRSUnicode", 162, 2)),
    ("radical under the Japan1-6 glyphs", dict(radical=24, source="kRSZefra_Japan1_6"),
     lambda r: radical_matches(r, "kRSZefra_Japan1_6", 24)),
    ("radical under any source", dict(radical=162, source="any"),
     lambda r: any(radical_matches(r, s, 162) for s in SOURCES + ["kRSZefra_Japan1_6"])),
    ("residual strokes alone", dict(strokes=20),
     lambda r: any(v.residual_strokes == 20 for v in r.radical_strokes["kRSUnicode"])),
    ("total strokes", dict(total_strokes=5), lambda r: r.total_strokes == 5),
    ("a reading in any list", dict(reading="shí"),
     lambda r: any("shí" in values for values in r.readings.values())),
    ("a reading in one list", dict(reading="TSUJI", reading_list="kJapaneseKun"),
     lambda r: "TSUJI" in r.readings["kJapaneseKun"]),
    ("a reading in another list than its own", dict(reading="TSUJI", reading_list="kMandarin"),
     lambda r: "TSUJI" in r.readings["kMandarin"]),
    ("a CID", dict(cid=8267), lambda r: any(g.cid == 8267 for g in r.cids)),
    ("conditions combine", dict(radical=162, total_strokes=5, reading="shí"),
     lambda r: radical_matches(r, "kRSUnicode", 162) and r.total_strokes == 5
     and any("shí" in v for v in r.readings.values())),
    ("a radical as its character", dict(radical="水", strokes=1),
     lambda r: radical_matches(r, "kRSUnicode", 85, 1)),
    ("negative residual strokes", dict(radical="⽟", strokes=-1),
     lambda r: radical_matches(r, "kRSUnicode", 96, -1)),
    ("nothing matches", dict(radical=214, strokes=99), lambda r: False),
]


@pytest.fixture(scope="module")
def records(db):
    return list(db.records())


@pytest.mark.parametrize("description, query, keep", FIND_CASES, ids=[c[0] for c in FIND_CASES])
def test_find_is_a_filter_over_the_iteration(db, records, description, query, keep):
    assert db.find(**query) == [r.code_point for r in records if keep(r)], description


@pytest.mark.parametrize(
    "description, query, error",
    [
        ("an unknown source", dict(radical=1, source="kRSNowhere"), ValueError),
        ("an unknown reading list", dict(reading="a", reading_list="kTotalStrokes"), ValueError),
        ("a radical that is no int or str", dict(radical=162.0), TypeError),
        ("a radical out of range", dict(radical=999), ValueError),
        ("a character that is no radical", dict(radical="氵"), ValueError),
        ("total strokes out of range", dict(total_strokes=0), ValueError),
        ("positional arguments", (162,), TypeError),
        ("no condition", dict(), ValueError),
        ("a radical beyond the 214", dict(radical=999), ValueError),
        ("radical 0", dict(radical=0), ValueError),
        ("a radical beyond any int", dict(radical=1 << 80), ValueError),
        ("residual strokes beyond a signed byte", dict(radical=1, strokes=200), ValueError),
        ("total strokes 0", dict(total_strokes=0), ValueError),
        ("a CID beyond 65535", dict(cid=70000), ValueError),
        ("a source alone is no condition", dict(source="any"), ValueError),
    ],
)
def test_find_refuses_bad_conditions(db, description, query, error):
    with pytest.raises(error):
        db.find(*query) if isinstance(query, tuple) else db.find(**query)


def test_find_takes_readings_as_people_type_them(db):
    assert {0x597D, 0x84BF, 0x53F7} <= set(db.find(reading="hao", reading_list="kMandarin"))
    assert 0x53F7 not in db.find(reading="hao3", reading_list="kMandarin")
    assert 0x8FBB in db.find(reading="tsuji")
    assert db.find(reading="tsuji", exact_reading=True) == []


def test_find_says_why_it_found_nothing(db):
    # The 17.0 database holds no kRSKangXi values at all.
    found = db.find(radical=85, source="kRSKangXi")
    assert (found, found.why_none) == ([], "the database holds no kRSKangXi values")
    for query in (dict(radical=214, strokes=99), dict(radical=85)):
        found = db.find(**query)
        assert isinstance(found, varnok.FindResult) and found.why_none is None, query
