"""Times the module against the baselines a Python user has: a dict built by
parsing the merged Unihan text, and sqlite3 with an indexed table of the same
data. A measurement, not a test; run it with the module importable:

    PYTHONPATH=build/python /usr/bin/python3 python/bench/bench.py [UNIHAN_15_TEXT]

UNIHAN_15_TEXT defaults to build/data/unihan-15.0-merged.txt (the test run
unpacks it), else ../shared/data/unihan-15.0-merged.txt.xz is read directly.
Figures: the best of several runs of the process's CPU time (user and
system), to see past other work on the shared machine, which stretches the
time on the clock but hardly the time spent computing; per-call times over
every code point of the database, visited in a random order, each result
dropped as it comes (as a program would). sqlite3 runs with its default
settings.
"""

import gc
import lzma
import os
import random
import sqlite3
import subprocess
import sys
import tempfile
import time

import varnok

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIELDS = ("kRSUnicode", "kRSKangXi", "kRSKanWa", "kRSKorean", "kRSJapanese", "kRSZefra_Japan1_6",
          "kTotalStrokes", "kHanyuPinlu", "kJapaneseKun", "kJapaneseOn", "kMandarin", "kHanYu")


def best_time(work, runs=7):
    times = []
    for _ in range(runs):
        gc.collect()
        start = time.process_time()
        work()
        times.append(time.process_time() - start)
    return min(times)


def per_call(call, keys, runs=5):
    def visit():
        for key in keys:
            call(key)

    return best_time(visit, runs) / len(keys)


def unihan_lines(path):
    opener = lzma.open if path.endswith(".xz") else open
    with opener(path, "rt", encoding="utf-8") as text:
        yield from text


def radical_of(value):
    """The radical of the first kRSUnicode value, "162.2" or "162'.2"."""
    return int(value.split()[0].split(".")[0].rstrip("'"))


def parse_to_dict(path):
    """What a user writes first: every field of every code point in a dict."""
    chars = {}
    for line in unihan_lines(path):
        if line.startswith("U+"):
            cp, field, value = line.rstrip("\n").split("\t", 2)
            chars.setdefault(int(cp[2:], 16), {})[field] = value
    for fields in chars.values():
        if "kRSUnicode" in fields:
            fields["radical"] = radical_of(fields["kRSUnicode"])
    return chars


def build_sqlite(chars, path):
    db = sqlite3.connect(path)
    columns = ", ".join(f"{f} TEXT" for f in FIELDS)
    db.execute(f"CREATE TABLE chars (cp INTEGER PRIMARY KEY, radical INTEGER, {columns})")
    db.executemany(
        f"INSERT INTO chars VALUES (?, ?, {', '.join('?' * len(FIELDS))})",
        ([cp, f.get("radical")] + [f.get(name) for name in FIELDS] for cp, f in chars.items()))
    db.execute("CREATE INDEX chars_radical ON chars (radical)")
    db.commit()
    db.close()


def rss_of_open(what):
    """Resident memory added by opening, in a fresh interpreter (KiB)."""
    script = f"""
import gc, sys
sys.path[:0] = {sys.path!r}
def rss():
    with open('/proc/self/status') as s:
        return next(int(l.split()[1]) for l in s if l.startswith('VmRSS'))
import varnok, sqlite3
gc.collect(); before = rss()
{what}
gc.collect(); print(rss() - before)
"""
    return int(subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                              check=True).stdout)


def row(name, *figures):
    print(f"{name:<34}" + "".join(f"{f:>16}" for f in figures))


def main():
    text = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "build", "data",
                                                               "unihan-15.0-merged.txt")
    if not os.path.exists(text):
        text = os.path.join(REPO, "..", "shared", "data", "unihan-15.0-merged.txt.xz")

    first_open = best_time(varnok.Database, runs=1)
    db = varnok.Database()
    keys = list(db)
    random.Random(1).shuffle(keys)

    parse_start = time.process_time()
    chars = parse_to_dict(text)
    parse_time = time.process_time() - parse_start
    dict_keys = list(chars)
    random.Random(1).shuffle(dict_keys)

    scratch = tempfile.mkdtemp()
    sqlite_path = os.path.join(scratch, "unihan.sqlite")
    build_sqlite(chars, sqlite_path)

    def sqlite_open():
        connection = sqlite3.connect(sqlite_path)
        connection.execute("SELECT * FROM chars WHERE cp = 19968").fetchone()
        connection.close()

    sql = sqlite3.connect(sqlite_path)
    by_cp = "SELECT * FROM chars WHERE cp = ?"
    radical_by_cp = "SELECT radical FROM chars WHERE cp = ?"

    print(f"varnok: {db.name} ({os.path.getsize(db.name):,} bytes, {len(db):,} code points)")
    print(f"dict and sqlite3: {text} ({len(chars):,} code points)\n")
    row("", "varnok", "dict", "sqlite3")
    row("open (ms)", f"{best_time(varnok.Database) * 1e3:.2f}", f"{parse_time * 1e3:.0f}",
        f"{best_time(sqlite_open) * 1e3:.2f}")
    row("  first open in the process (ms)", f"{first_open * 1e3:.2f}", "", "")
    row("record lookup (ns per call)",
        f"{per_call(db.__getitem__, keys) * 1e9:.0f}",
        f"{per_call(chars.__getitem__, dict_keys) * 1e9:.0f}",
        f"{per_call(lambda k: sql.execute(by_cp, (k,)).fetchone(), dict_keys) * 1e9:.0f}")
    row("radical (ns per call)",
        f"{per_call(db.radical, keys) * 1e9:.0f}",
        f"{per_call(lambda k: chars[k].get('radical'), dict_keys) * 1e9:.0f}",
        f"{per_call(lambda k: sql.execute(radical_by_cp, (k,)).fetchone(), dict_keys) * 1e9:.0f}")
    row("find(radical=162) (ms)",
        f"{best_time(lambda: db.find(radical=162)) * 1e3:.1f}",
        f"{best_time(lambda: [cp for cp, f in chars.items() if f.get('radical') == 162]) * 1e3:.1f}",
        f"{best_time(lambda: sql.execute('SELECT cp FROM chars WHERE radical = 162').fetchall()) * 1e3:.1f}")
    open_sqlite = f"c = sqlite3.connect({sqlite_path!r}); c.execute('SELECT * FROM chars').fetchall()"
    row("resident memory of the open (KiB)",
        rss_of_open("d = varnok.Database()"),
        rss_of_open(f"from bench import parse_to_dict; d = parse_to_dict({text!r})"),
        rss_of_open(open_sqlite))
    print(f"\nbinary file: {os.path.getsize(db.name) / 1024:.0f} KiB; "
          f"find(radical=162) gives {len(db.find(radical=162))} code points")


if __name__ == "__main__":
    main()
