// The docstrings of varnok.Database, kept apart from the binding code so that
// help(varnok.Database) reads as the module's documentation.
#ifndef VARNOK_PYTHON_DOCS_H
#define VARNOK_PYTHON_DOCS_H

namespace varnok_python::docs {

// The class docstring; the examples show the three key notations that the key-taking methods
// accept.
constexpr const char* kDatabase =
    R"(A database of CJK ideograph properties from the Unicode Han database.

Database() opens the database that ships with the package (Unicode 17.0);
Database(path) opens a binary database or a Unihan text file, and
Database.from_bytes(data) a binary image held in memory.

Characters are given as a str of one character ("辻"), an int (0x8FBB), or a
str in the notation "U+8FBB" (also "u+8fbb" and "0x8FBB"):

    >>> db = varnok.Database()
    >>> db["辻"].readings["kJapaneseKun"]
    ['TSUJI']
    >>> db.radical("辻", "kRSUnicode")
    162

Iterating gives the code points that have data, block by block; records()
gives their records. A Database is not safe to share between threads that
run without the interpreter lock.)";

// Describes Database(path); the error kinds listed match the tooling's file, data and limit kinds
// that Errors.cpp maps to OSError, DatabaseError and LimitError.
constexpr const char* kInit = R"(Opens a database.

Without a path, the Unicode 17.0 database bundled with the package. A path
(str, bytes or os.PathLike) names a binary database, told apart by its first
bytes, or a Unihan text file; in text, a Japan1-6 radical-stroke field is read
under any prefix, as Unicode spells it. The file is checked as varnok-cli
checks it, and refused with the tool's message: OSError when it cannot be
read, varnok.DatabaseError (a ValueError) when it is not a whole, well-formed
database, varnok.LimitError (a ValueError) when its text holds more than the
binary format can. Nothing is ever taken as an empty database.)";

constexpr const char* kFromBytes = R"(Opens a binary database image held in memory.

data is any bytes-like object; it is copied from and may change afterwards.
varnok.DatabaseError (a ValueError) when it is not a whole, well-formed
binary database.)";

// Passed through withSignature in FastCalls.cpp, which prepends the signature line, so this text
// carries none; Database::item raises KeyError with the key itself.
constexpr const char* kGetItem = R"(The Record of a character.

KeyError when the database holds nothing for it; ValueError for a str or int
that names no code point.)";

// Default comes from the fast call's default slot, Py_None when not named.
constexpr const char* kGet =
    R"(The Record of a character, or default when the database holds nothing for it.)";

// Database::contains answers False for anything that is neither int nor str, without raising.
constexpr const char* kContains =
    R"(True when the database holds data for the character; False for anything else.)";

// Counts the cached code point list that iteration walks.
constexpr const char* kLen = R"(The number of code points that have data.)";

constexpr const char* kIter =
    R"(The code points (int) that have data, in the database's block order.)";

// RecordIterator steps by index through the same list, so records and iteration agree in order.
constexpr const char* kRecords =
    R"(The Records of all code points that have data, in the order of iteration.)";

// Like kStrokes, bound with the signature "(key, source=None, n=0)" prepended in FastCalls.cpp.
constexpr const char* kRadical = R"(The radical number of a character, or None.

source names a radical-stroke source ("kRSUnicode", "kRSKangXi", "kRSKanWa",
"kRSKorean", "kRSJapanese", "kRSZefra_Japan1_6", or its number 0 to 5).
Without it, the first source of the source preference that has a value
answers. n picks the second kRSUnicode value (n=1) or the n-th Japan1-6
glyph, counted from 0; the other sources ignore it.)";

constexpr const char* kStrokes = R"(The residual strokes of a character, or None.

Source and n as for radical(). For kRSZefra_Japan1_6 the answer is the
number of strokes of the radical's form in the n-th glyph.)";

// The default listed here must match the initial preference_ array in Database.h.
constexpr const char* kSetSourcePreference =
    R"(Sets the order in which radical() and strokes() ask the sources without a source.

sources is a sequence of at most six source names or numbers; None, or a
missing slot, is skipped. The default is kRSZefra_Japan1_6, kRSJapanese,
kRSKorean, kRSKanWa, kRSKangXi, kRSUnicode.)";

constexpr const char* kSourcePreference =
    R"(The six slots of the source preference, names or None.)";

constexpr const char* kCharForCid = R"(The character that names a Japan1 CID, or None.

CID 656 shares its slot with CID 1124. ValueError outside 0 to 65535.)";

constexpr const char* kReadings = R"(The readings of a character in one list, as a list of str.

reading_list is "kHanyuPinlu", "kJapaneseKun", "kJapaneseOn" or "kMandarin"
(or the number 7 to 10). An empty list when the character has none.)";

constexpr const char* kBlocks =
    R"(The blocks of the database as Block(first, last) named tuples, in order.)";

// The default source kRSUnicode matches FindQuery's default; "any" corresponds to source -1 there.
constexpr const char* kFind =
    R"(The code points that match every given condition: varnok-cli's find.

radical (a number 1 to 214, or the radical's character, "⾡" or "辵"), and
with it strokes (residual strokes), under source: a source name or number,
or "any" for any source; kRSUnicode when not given. total_strokes: the
kTotalStrokes value. reading: a reading as typed, in any of the four lists or
in reading_list only: "hao" matches hǎo, hāo and hào, "hao3" only hǎo, "lv"
lü, and "tsuji" TSUJI; with exact_reading=True the reading must be the
database's exactly. cid: a Japan1 CID of the character. Returns a
varnok.FindResult: a list of int in the order of iteration, whose why_none
says why it is empty when the database holds no value at all of a field the
search reads ("the database holds no kRSKangXi values"), else None.
ValueError without any condition or with one out of its range, as
varnok-cli refuses it.)";

// save() raises its write failure as a file problem only for the listing, and otherwise with the
// message about the binary format's limits.
constexpr const char* kSave = R"(Writes the database to path.

The binary database, or with listing=True the text listing. The file
appears whole or not at all. varnok.LimitError (a ValueError) when the
database exceeds the limits of the binary format; OSError when the file
cannot be written.)";

// Database::name decodes the stored path with the filesystem encoding, so non-UTF-8 paths still
// yield a str.
constexpr const char* kName = R"(The path the database was read from, or "<bytes>".)";

}  // namespace varnok_python::docs

#endif  // VARNOK_PYTHON_DOCS_H
