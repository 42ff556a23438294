"""python3 -m varnok [--db FILE] [--json] [CHARACTERS|U+XXXX|U+XXXX..U+YYYY|-]...
python3 -m varnok [--db FILE] [--json] find [--radical R] [--strokes S] [--source NAME|any]
    [--total-strokes N] [--reading TEXT [--exact-reading]] [--list NAME] [--cid N]

The first prints what the database holds for each character as varnok-cli
query prints it, through the same code; with no argument, or for "-", the
tokens of standard input. The second lists what varnok-cli find lists, and
says on standard error, as the tool does, why a search found nothing when
the database holds no value of a field it reads. The database is --db, else
$VARNOK_DB, else the bundled one. Exit status: 0 when every character has
data (find: found any), 1 when one has none (find: found none), 2 when the
database cannot be opened, an argument is malformed or the output cannot be
written.
"""

import argparse
import os
import signal
import sys

import varnok
from varnok._varnok import _RecordOutput, _show_found  # type: ignore  # private: not in the stubs

PROGRAM = "varnok"


def report(message):
    print(f"{PROGRAM}: {message}", file=sys.stderr, flush=True)


def suggest_help(command=""):
    """The line after a usage error, as varnok-cli writes it."""
    print(f"Try 'python3 -m {PROGRAM}{command} --help'.", file=sys.stderr, flush=True)


def operands(arguments):
    """Each operand with where it came from, for messages; standard input's
    tokens, read as they come, for "-" or when there is no argument."""

    def from_stdin():
        index = 0
        for line in sys.stdin:
            for token in line.split():
                index += 1
                yield token, f"standard input, token {index}: "

    if not arguments:
        yield from from_stdin()
    for number, argument in enumerate(arguments, 1):
        if argument == "-":
            yield from from_stdin()
        else:
            yield argument, f"argument {number}: "


def show(db, arguments, json):
    """Lists the operands as they come; the exit status."""
    status, malformed = 0, False
    out = _RecordOutput(json, sys.stdout.write, report)
    for operand, where in operands(arguments):
        try:
            status = max(status, 0 if out.show(db, operand, where) else 1)
        except ValueError as error:
            report(f"{where}{error}")
            status, malformed = 2, True
    out.close()
    sys.stdout.flush()
    if malformed:
        suggest_help()
    return status


def find(db, args):
    """Lists what the search finds; the exit status."""
    try:
        found = db.find(radical=args.radical, strokes=args.strokes, source=args.source,
                        total_strokes=args.total_strokes, reading=args.reading,
                        exact_reading=args.exact_reading, reading_list=args.list, cid=args.cid)
    except ValueError as error:
        report(error)
        suggest_help(" find")
        return 2
    _show_found(db, found, args.json, sys.stdout.write, report)
    sys.stdout.flush()
    return 0 if found else 1


def common_options():
    """The options of both forms, which may stand before find or after it,
    as in varnok-cli [--db FILE] [--json] find ..."""
    options = argparse.ArgumentParser(add_help=False)
    options.add_argument("--db", default=os.environ.get("VARNOK_DB"),
                         help="a binary database or Unihan text file (default: $VARNOK_DB, "
                              "else the bundled Unicode 17.0 database)")
    options.add_argument("--json", action="store_true", help="JSON output")
    return options


EPILOG = ("Exit status: 0 success, 1 a character without data or nothing found, 2 a usage "
          "error or another failure (unreadable or damaged database, failed write).")


def query_parser():
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}", parents=[common_options()], epilog=EPILOG,
        description="Print what the database holds for characters, as varnok-cli query does; "
                    f"'python3 -m {PROGRAM} find --help' for the search.")
    parser.add_argument("characters", nargs="*",
                        help="characters, U+XXXX, U+XXXX..U+YYYY, or - for standard input")
    return parser


def find_parser():
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM} find", parents=[common_options()], epilog=EPILOG,
        description="List the characters with a radical, strokes, reading or CID, as "
                    "varnok-cli find does. The conditions combine.")
    parser.add_argument("--radical", metavar="R",
                        help="its number, 1 to 214, or its character in either form (⾡ or 辵)")
    parser.add_argument("--strokes", type=int, metavar="S", help="residual strokes, -128 to 127")
    parser.add_argument("--source", metavar="NAME",
                        help="radical-stroke source, or any (default: kRSUnicode)")
    parser.add_argument("--total-strokes", type=int, metavar="N", help="total strokes")
    parser.add_argument("--reading", metavar="TEXT",
                        help="a reading as typed: hao, hao3 (tone digit), lv (ü), tsuji")
    parser.add_argument("--exact-reading", action="store_true",
                        help="match --reading byte for byte as the database holds it")
    parser.add_argument("--list", metavar="NAME",
                        help="the reading list to search (default: all four)")
    parser.add_argument("--cid", type=int, metavar="N", help="a Japan1 CID")
    return parser


def first_operand(argv):
    """The index of the first argument that is not an option of both forms."""
    index = 0
    while index < len(argv):
        if argv[index] == "--db":
            index += 2
        elif argv[index] == "--json" or argv[index].startswith("--db="):
            index += 1
        else:
            break
    return index


def main(argv=None):
    # As varnok-cli: a reader that stops reading (head) ends the program
    # quietly at the next write.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    argv = sys.argv[1:] if argv is None else list(argv)
    command = first_operand(argv)
    finding = argv[command:command + 1] == ["find"]
    if finding:
        del argv[command]
    args = (find_parser() if finding else query_parser()).parse_args(argv)
    try:
        db = varnok.Database(args.db)
    except (OSError, ValueError) as error:
        report(error)
        return 2
    try:
        return find(db, args) if finding else show(db, args.characters, args.json)
    except OSError as error:
        report(f"cannot write to standard output: {error.strerror or error}")
        # Nothing more can reach the output; spare the interpreter its own
        # failed flush at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 2


if __name__ == "__main__":
    sys.exit(main())
