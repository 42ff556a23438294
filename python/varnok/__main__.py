"""python3 -m varnok [--db FILE] [--json] CHAR|U+XXXX...: what varnok-cli query prints."""

import argparse
import json
import sys

import varnok


def _code_points(token):
    """A token in U+XXXX notation names one code point; otherwise each character counts."""
    if len(token) > 2 and token[:2] in ("U+", "u+", "0x", "0X"):
        return [token]
    return list(token)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m varnok",
        description="Print what the database holds for characters, as varnok-cli query does.",
    )
    parser.add_argument("--db", help="a binary database or Unihan text file (default: the bundled 17.0)")
    parser.add_argument("--json", action="store_true", help="one JSON array with an object per character")
    parser.add_argument("characters", nargs="+", help="characters, or code points as U+XXXX")
    args = parser.parse_args(argv)

    try:
        db = varnok.Database(args.db)
        keys = [key for token in args.characters for key in _code_points(token)]
        missing = [key for key in keys if key not in db]
        if args.json:
            objects = [_json_object(db, key) for key in keys]
            print("[\n" + ",\n".join(json.dumps(o, ensure_ascii=False, separators=(",", ":")) for o in objects) + "\n]")
        else:
            print("\n".join(db.describe(key) for key in keys), end="")
    except (OSError, ValueError) as error:
        print(f"varnok: {error}", file=sys.stderr)
        return 2
    for key in missing:
        print(f"varnok: U+{varnok_code_point(key):04X}: no data", file=sys.stderr)
    return 1 if missing else 0


def varnok_code_point(key):
    return ord(key) if len(key) == 1 else int(key[2:], 16)


def _json_object(db, key):
    record = db.get(key)
    if record is not None:
        return record.to_dict()
    cp = varnok_code_point(key)
    return {"codepoint": f"U+{cp:04X}", "character": chr(cp), "found": False}


if __name__ == "__main__":
    sys.exit(main())
