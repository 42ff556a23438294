"""python3 -m varnok [--db FILE] [--json] [CHARACTERS|U+XXXX|U+XXXX..U+YYYY|-]...

Prints what the database holds for each character as varnok-cli query prints
it, through the same code; with no argument, or for "-", the tokens of
standard input. The database is --db, else $VARNOK_DB, else the bundled one.
Exit status: 0 when every character has data, 1 when one has none, 2 when
the database cannot be opened, an argument is malformed or the output cannot
be written.
"""

import argparse
import os
import signal
import sys

import varnok
from varnok._varnok import _RecordOutput  # type: ignore  # private: not in the stubs

PROGRAM = "varnok"


def report(message):
    print(f"{PROGRAM}: {message}", file=sys.stderr, flush=True)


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
        report(f"Try 'python3 -m {PROGRAM} --help'.")
    return status


def main(argv=None):
    # As varnok-cli: a reader that stops reading (head) ends the program
    # quietly at the next write.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}",
        description="Print what the database holds for characters, as varnok-cli query does.",
        epilog="Exit status: 0 success, 1 a character without data, 2 a usage error or "
               "another failure (unreadable or damaged database, failed write).")
    parser.add_argument("--db", default=os.environ.get("VARNOK_DB"),
                        help="a binary database or Unihan text file (default: $VARNOK_DB, "
                             "else the bundled Unicode 17.0 database)")
    parser.add_argument("--json", action="store_true", help="JSON output")
    parser.add_argument("characters", nargs="*",
                        help="characters, U+XXXX, U+XXXX..U+YYYY, or - for standard input")
    args = parser.parse_args(argv)
    try:
        db = varnok.Database(args.db)
    except (OSError, ValueError) as error:
        report(error)
        return 2
    try:
        return show(db, args.characters, args.json)
    except OSError as error:
        report(f"cannot write to standard output: {error.strerror or error}")
        # Nothing more can reach the output; spare the interpreter its own
        # failed flush at exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 2


if __name__ == "__main__":
    sys.exit(main())
