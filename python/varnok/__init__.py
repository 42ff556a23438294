"""CJK ideograph properties from the Unicode Han database, answered in nanoseconds.

    >>> import varnok
    >>> db = varnok.Database()          # the bundled Unicode 17.0 database
    >>> db["辻"].cids[0].cid
    3056

See help(varnok.Database) for the whole interface, and ``python3 -m varnok``
for the command line.
"""

import os as _os

#: The binary database that ships inside the package, which Database() opens.
DEFAULT_DATABASE = _os.path.join(_os.path.dirname(__file__), "data", "unihan-17.0.bin")


class FindResult(list):
    """What Database.find() gives: the code points found, a list of int in
    the order of iteration. When it is empty because the database holds no
    value at all of a field that the search reads, why_none says so, as
    varnok-cli find says it ("the database holds no kRSKangXi values");
    otherwise why_none is None."""

    why_none = None


from ._varnok import Block, CidGlyph, Database, DatabaseError, HanYuPosition  # noqa: E402
from ._varnok import LimitError, RadicalStroke, Record  # noqa: E402
from ._varnok import __version__  # noqa: E402

__all__ = [
    "Block",
    "CidGlyph",
    "DEFAULT_DATABASE",
    "Database",
    "DatabaseError",
    "FindResult",
    "HanYuPosition",
    "LimitError",
    "RadicalStroke",
    "Record",
]
