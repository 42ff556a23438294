"""python3 -m varnok [--db FILE] [CHARACTERS|U+XXXX|U+XXXX..U+YYYY|-]...

Prints what the database holds for each character, as varnok-cli query
prints it; with no argument, or for "-", the tokens of standard input. Exit status: 0 when every character has data, 1 when one has none,
2 when the database cannot be opened or an argument is malformed.
"""

import argparse
import re
import sys

import varnok

_NOTATION = re.compile(r"(?:[Uu]\+|0[xX])([0-9A-Fa-f]{1,6})")


def code_points(token):
    """The code points an argument names: a U+XXXX (u+, 0x) notation or a
    range of two joined by "..", or else each of its characters."""
    if not _NOTATION.match(token):
        return [ord(c) for c in token]
    ends = token.split("..")
    matches = [_NOTATION.fullmatch(end) for end in ends]
    values = [int(m.group(1), 16) for m in matches if m]
    if len(ends) > 2 or len(values) != len(ends) or max(values) > 0x10FFFF or values[0] > values[-1]:
        raise ValueError(f"malformed code point '{token}' (expected U+, u+ or 0x and 1 to 6 "
                         "hexadecimal digits, at most U+10FFFF, or a range FIRST..LAST)")
    return list(range(values[0], values[-1] + 1))


def _strokes(n):
    return f"{n} stroke" if n == 1 else f"{n} strokes"


def _printable(cp):
    return not (cp < 0x20 or 0x7F <= cp < 0xA0 or 0xD800 <= cp <= 0xDFFF)


def describe(db, cp):
    """What varnok-cli query prints for one code point: a head line naming it,
    then one line per property that the character has."""
    lines = [f"U+{cp:04X}" + (f" {chr(cp)}" if _printable(cp) else "")]
    record = db.get(cp)
    if record is None:
        return lines[0] + "\n  no data\n"

    def field(label, value):
        lines.append(f"  {label:<19}{value}")

    for source, values in record.radical_strokes.items():
        if values:
            field(source, "; ".join(f"radical {v.radical} + {_strokes(v.residual_strokes)}" for v in values))
    for i, glyph in enumerate(record.cids):
        value = f"CID {glyph.cid}"
        if None not in (glyph.radical, glyph.radical_form_strokes, glyph.residual_strokes):
            value += (f": radical {glyph.radical}, form {glyph.radical_form_strokes} + residual "
                      f"{glyph.residual_strokes} = {_strokes(glyph.glyph_strokes)}")
        field("" if i else "kRSZefra_Japan1_6", value)
    if record.total_strokes is not None:
        field("kTotalStrokes", record.total_strokes)
    for name, values in record.readings.items():
        if values:
            field(name, " ".join(values))
    if record.han_yu is not None:
        h = record.han_yu
        field("kHanYu", f"volume {h.volume}, page {h.page}, position {h.position}"
                        + (f", virtual {h.virtual}" if h.virtual else ""))
    return "\n".join(lines) + "\n"


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m varnok",
        description="Print what the database holds for characters, as varnok-cli query does.")
    parser.add_argument("--db", help="a binary database or Unihan text file "
                                     "(default: the bundled Unicode 17.0 database)")
    parser.add_argument("characters", nargs="*",
                        help="characters, U+XXXX, U+XXXX..U+YYYY, or - for standard input")
    args = parser.parse_args(argv)
    tokens = []
    for token in args.characters or ["-"]:
        tokens += sys.stdin.read().split() if token == "-" else [token]
    try:
        targets = [cp for token in tokens for cp in code_points(token)]
        db = varnok.Database(args.db)
    except (OSError, ValueError) as error:
        print(f"varnok: {error}", file=sys.stderr)
        return 2
    sys.stdout.write("\n".join(describe(db, cp) for cp in targets))
    missing = [cp for cp in targets if cp not in db]
    for cp in missing:
        print(f"varnok: U+{cp:04X}: no data", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
