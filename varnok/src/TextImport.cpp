// Import of the tab-separated Unicode Han database text file.
//
// The file is read in large binary chunks and split into lines here, so that
// a file gives the same database on every platform (a carriage return that
// ends a line is dropped everywhere). Each line is looked at once: a single
// scan recognises its field, and the numbers are converted by hand with the
// results the C library's scanf gives for the conversions named at each
// parser below (leading white space, signs, a "0x" prefix for hexadecimal,
// field widths, partial conversions). Where scanf leaves overflow undefined,
// the converters follow the C library of an LP64 system: the digits saturate
// at the 64-bit limits of strtol (%d) or strtoul (%x), and the low 32 bits of
// that are the int that scanf stores; the records then keep the low 8 or 16
// bits of it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "VarnokData.h"

namespace norvane_private {
namespace {

// Longest line that is interpreted (without its line break); a longer line is
// passed over whole, and the import goes on behind it.
constexpr std::size_t kMaxLine = 511;
// Longest value token kept from a line; the rest of a longer token is dropped.
constexpr std::size_t kMaxToken = 51;
// Size of one read from the file.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// Field numbers with a parse of their own (the others are radical-stroke
// sources 0 to 4 and reading lists 7 to 10).
constexpr int kFieldRSUnicode = 0;
constexpr int kFieldZefra = 5;
constexpr int kFieldTotalStrokes = 6;
constexpr int kFieldFirstReading = 7;
constexpr int kFieldHanyuPinlu = 7;
constexpr int kFieldJapaneseKun = 8;
constexpr int kFieldJapaneseOn = 9;
constexpr int kFieldLastReading = 10;
constexpr int kFieldHanYu = 11;
constexpr int kNoField = kNumProperties;

// White space as the C locale's isspace sees it: what scanf skips and what
// ends a %s token.
inline bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Delimiters of the reading values: space, tab and line feed only.
inline bool isReadingDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

inline int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex) {
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
    }
    return -1;
}

// Accumulates the digits at p, up to width of them (below 0: no limit), into
// magnitude; overflow is set when the number exceeds 64 bits, and magnitude
// then keeps its value from before. True when a digit was read.
bool scanDigits(const char*& p, const char* end, bool hex, int& width, std::uint64_t& magnitude,
                bool& overflow) {
    constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t safeMagnitude = hex ? (kMaxMagnitude - 15) / 16 : (kMaxMagnitude - 9) / 10;
    bool anyDigit = false;
    while (width != 0 && p < end) {
        const int digit = digitValue(*p, hex);
        if (digit < 0) {
            break;
        }
        // Up to safeMagnitude another digit cannot overflow; beyond it the
        // exact (and slower) test decides.
        if (magnitude > safeMagnitude &&
            magnitude > (kMaxMagnitude - static_cast<std::uint64_t>(digit)) / base) {
            overflow = true;
        } else {
            magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
        }
        anyDigit = true;
        ++p;
        if (width > 0) {
            --width;
        }
    }
    return anyDigit;
}

// The 64-bit result, as two's complement, that the C library's converter
// gives for the digits read: strtoul (hex) or strtol.
std::uint64_t libraryResult(std::uint64_t magnitude, bool negative, bool overflow, bool hex) {
    constexpr std::uint64_t kSignedMax = std::numeric_limits<std::int64_t>::max();
    if (hex) {
        // strtoul: saturates at the maximum whatever the sign, else negates
        // modulo 2^64.
        return overflow ? std::numeric_limits<std::uint64_t>::max()
                        : (negative ? 0 - magnitude : magnitude);
    }
    if (negative) {
        // strtol: saturates at the minimum, -2^63.
        return (overflow || magnitude > kSignedMax + 1) ? kSignedMax + 1 : 0 - magnitude;
    }
    return (overflow || magnitude > kSignedMax) ? kSignedMax : magnitude;
}

// Converts an integer at p the way scanf's %d (hex false) or %x (hex true)
// with the given field width (0: none) does: white space is skipped and not
// counted, then an optional sign, an optional "0x" or "0X" after a leading
// zero (hexadecimal only; the "x" is consumed even when no digit follows),
// and the digits, all within the width. On success p is behind the
// conversion, value holds the low 32 bits of the result and the result is
// true. On failure (no digit) p is unspecified and the scan must stop, as
// scanf stops.
bool scanInteger(const char*& p, const char* end, bool hex, int width, std::uint32_t& value,
                 bool skipSpace = true) {
    if (width == 0) {
        width = -1;  // below 0: no limit
    }
    while (skipSpace && p < end && isSpace(*p)) {
        ++p;
    }
    if (p == end) {
        return false;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        if (width > 0 && --width == 0) {
            return false;  // the width held the sign alone
        }
    }
    bool anyDigit = false;
    if (width != 0 && p < end && *p == '0') {
        anyDigit = true;
        ++p;
        if (width > 0) {
            --width;
        }
        if (hex && width != 0 && p < end && (*p == 'x' || *p == 'X')) {
            ++p;
            if (width > 0) {
                --width;
            }
        }
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    anyDigit = scanDigits(p, end, hex, width, magnitude, overflow) || anyDigit;
    if (!anyDigit) {
        return false;
    }
    value = static_cast<std::uint32_t>(libraryResult(magnitude, negative, overflow, hex));
    return true;
}

// The common form of a code point, 1 to 8 hexadecimal digits with no sign,
// space or "0x" before them, converted in one pass: the result scanInteger
// would give. False, with p unmoved, for any other form.
bool scanPlainHex(const char*& p, const char* end, std::uint32_t& value) {
    const char* q = p;
    std::uint32_t v = 0;
    for (; q < end && q - p < 8; ++q) {
        const int digit = digitValue(*q, true);
        if (digit < 0) {
            break;
        }
        v = v << 4 | static_cast<std::uint32_t>(digit);
    }
    if (q == p || (q < end && digitValue(*q, true) >= 0) ||
        (q - p == 1 && *p == '0' && q < end && (*q == 'x' || *q == 'X'))) {
        return false;
    }
    p = q;
    value = v;
    return true;
}

// A conversion inside a value token, which holds no white space: it skips
// none, so that it stops where the token ends as a conversion of the token
// alone would.
inline bool scanInToken(const char*& p, const char* limit, int width, std::uint32_t& value) {
    return scanInteger(p, limit, false, width, value, false);
}

inline bool matchChar(const char*& p, const char* end, char c) {
    if (p < end && *p == c) {
        ++p;
        return true;
    }
    return false;
}

// A radical-stroke value: "%d.%d", or, when the token holds "'." anywhere,
// the radical number, one or more apostrophes (marks of simplified forms of
// the radical, passed over), "." and the residual strokes. Numbers that do
// not convert count as 0. Read in one pass over the token, which begins at p
// and is read up to limit: an apostrophe right behind the radical can only
// lead to a residual in the second form; a "." there leads to one in the
// first form unless "'." stands further on in the token. p is left where the
// reading stopped, inside the token or at its end.
RadStrokeValue parseRadStroke(const char*& p, const char* limit) {
    RadStrokeValue entry;
    std::uint32_t value = 0;
    if (!scanInToken(p, limit, 0, value)) {
        return entry;
    }
    entry.radical = static_cast<std::uint8_t>(value);
    const bool apostrophe = p < limit && *p == '\'';
    while (matchChar(p, limit, '\'')) {
    }
    if (!matchChar(p, limit, '.') || !scanInToken(p, limit, 0, value)) {
        return entry;
    }
    for (; !apostrophe && p + 1 < limit && !isSpace(*p); ++p) {
        if (p[0] == '\'' && p[1] == '.') {
            return entry;  // the second form, which wanted an apostrophe behind the radical
        }
    }
    entry.residual = static_cast<std::uint8_t>(value);
    return entry;
}

// A kHanYu value, "%1d%4d.%2d%1d": volume, page, position on the page and
// virtual flag, from the token at p, read up to limit. Each part that
// converts replaces its field of ref; the parts from the first that does not
// convert on leave ref as it was.
void parseHanYu(const char* p, const char* limit, HanYuValue& ref) {
    std::uint32_t value = 0;
    if (!scanInToken(p, limit, 1, value)) {
        return;
    }
    ref.volume = static_cast<std::uint8_t>(value);
    if (!scanInToken(p, limit, 4, value)) {
        return;
    }
    ref.page = static_cast<std::uint16_t>(value);
    if (!matchChar(p, limit, '.') || !scanInToken(p, limit, 2, value)) {
        return;
    }
    ref.position = static_cast<std::uint8_t>(value);
    if (!scanInToken(p, limit, 1, value)) {
        return;
    }
    ref.isVirtual = static_cast<std::uint8_t>(value);
}

// One kRSZefra_Japan1_6 entry at p, which points at its "C+" or "V+":
// "%c+%d+%d.%d.%d", the letter, CID, radical, strokes of the radical's form
// and residual strokes. A CID that does not convert is kept as 0xFFFF, any
// other number that does not convert as 0.
CidValue parseCidEntry(const char* p, const char* end) {
    CidValue entry;
    entry.cid = 0xFFFF;
    p += 2;  // the letter and its "+"
    std::uint32_t value = 0;
    if (!scanInteger(p, end, false, 0, value)) {
        return entry;
    }
    entry.cid = static_cast<std::uint16_t>(value);
    if (!matchChar(p, end, '+') || !scanInteger(p, end, false, 0, value)) {
        return entry;
    }
    entry.radical = static_cast<std::uint8_t>(value);
    if (!matchChar(p, end, '.') || !scanInteger(p, end, false, 0, value)) {
        return entry;
    }
    entry.formStrokes = static_cast<std::uint8_t>(value);
    if (!matchChar(p, end, '.') || !scanInteger(p, end, false, 0, value)) {
        return entry;
    }
    entry.residual = static_cast<std::uint8_t>(value);
    return entry;
}

// The first occurrence of the letter followed by "+" in [p, end), or nullptr.
const char* findEntryMark(const char* p, const char* end, char letter) {
    while (end - p >= 2) {
        const void* hit = std::memchr(p, letter, static_cast<std::size_t>(end - p - 1));
        if (hit == nullptr) {
            return nullptr;
        }
        p = static_cast<const char*>(hit);
        if (p[1] == '+') {
            return p;
        }
        ++p;
    }
    return nullptr;
}

inline bool namedAt(const char* p, const char* end, const char* name, std::size_t length) {
    return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, name, length) == 0;
}

inline bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The Japan1-6 field is published under the prefix of whoever keeps the
// data: "kRS", one or more ASCII letters, then "_Japan1_6". The library's
// own spelling, kRSZefra_Japan1_6, is one of these. p points at "kRS".
inline bool japanFieldNamedAt(const char* p, const char* end) {
    const char* q = p + 3;
    while (q < end && isAsciiLetter(*q)) {
        ++q;
    }
    return q > p + 3 && namedAt(q, end, "_Japan1_6", 9);
}

// Lengths of the names in kPropertyNames.
constexpr std::array<std::size_t, kNumProperties> kPropertyNameLengths = [] {
    std::array<std::size_t, kNumProperties> lengths{};
    for (std::size_t field = 0; field < lengths.size(); ++field) {
        while (kPropertyNames[field][lengths[field]] != '\0') {
            ++lengths[field];
        }
    }
    return lengths;
}();

// For each byte, the fields whose names have it second, a bit for each
// field: a name at p can only be one of p[1]'s (all the kRS names, the
// Japan1-6 field under any prefix among them, share 'R').
constexpr std::array<std::uint16_t, 256> kFieldsBySecondByte = [] {
    std::array<std::uint16_t, 256> fields{};
    for (int field = 0; field < kNumProperties; ++field) {
        const auto second = static_cast<unsigned char>(kPropertyNames[field][1]);
        fields[second] = static_cast<std::uint16_t>(fields[second] | 1u << field);
    }
    return fields;
}();

// Whether the name of field begins at p (a "k" with 5 bytes or more
// behind it): the Japan1-6 field under any prefix, kJapaneseKun and
// kJapaneseOn only when a tab follows them, any other as kPropertyNames
// spells it.
inline bool fieldNameAt(int field, const char* p, const char* end) {
    if (field == kFieldZefra) {
        return p[2] == 'S' && japanFieldNamedAt(p, end);
    }
    const std::size_t length = kPropertyNameLengths[static_cast<std::size_t>(field)];
    if (!namedAt(p, end, kPropertyNames[field], length)) {
        return false;
    }
    const bool japanese = field == kFieldJapaneseKun || field == kFieldJapaneseOn;
    return !japanese || namedAt(p + length, end, "\t", 1);
}

// The first field in table order, below limit, whose name begins at p (a
// "k"), or kNoField. Where two names begin at the same place (kRSKangXi
// and a Japan1-6 name such as "kRSKangXiA_Japan1_6"), the one earlier in
// the table is the field, as it would be were the two names apart in the
// line.
inline int fieldNamedAt(const char* p, const char* end, int limit = kNoField) {
    if (end - p < 6) {
        return kNoField;  // shorter than the shortest name, kHanYu
    }
    const unsigned candidates =
        kFieldsBySecondByte[static_cast<unsigned char>(p[1])] & ((1u << limit) - 1);
    for (int field = 0; (candidates >> field) != 0; ++field) {
        if ((candidates >> field & 1u) != 0 && fieldNameAt(field, p, end)) {
            return field;
        }
    }
    return kNoField;
}

// The field of the line: of the twelve names (kJapaneseKun and kJapaneseOn
// only when a tab follows them, the Japan1-6 field under any of its
// prefixes), the one first in table order that occurs
// anywhere in [from, end), case-sensitively; kNoField when none does. best
// and nameAt come in as the choice made before from (kNoField and nullptr
// for none) and leave with the first occurrence of the chosen name.
int recogniseField(const char* from, const char* end, int best, const char*& nameAt) {
    const char* p = from;
    while (best != 0 && p < end) {
        const void* hit = std::memchr(p, 'k', static_cast<std::size_t>(end - p));
        if (hit == nullptr) {
            break;
        }
        p = static_cast<const char*>(hit);
        const int field = fieldNamedAt(p, end, best);
        if (field < best) {
            best = field;
            nameAt = p;
        }
        ++p;
    }
    return best;
}

// The field of a line whose code point ends at afterCp. In the common case
// the field name follows the code point's tab, and the line before it holds
// no "k": the name there is the first candidate, and only the rest of the
// line is searched for a name earlier in the table.
int recogniseLine(const char* line, const char* afterCp, const char* end, bool plainCp,
                  const char*& nameAt) {
    nameAt = nullptr;
    if (plainCp && end - afterCp >= 2 && afterCp[0] == '\t' && afterCp[1] == 'k') {
        const int field = fieldNamedAt(afterCp + 1, end);
        if (field != kNoField) {
            nameAt = afterCp + 1;
        }
        return recogniseField(afterCp + 2, end, field, nameAt);
    }
    return recogniseField(line, end, kNoField, nameAt);
}

// Token walking as "U+%x %s %s %s" splits a line: tokens are separated by
// white space. From p, the start of the next token (end when none is left).
inline const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p)) {
        ++p;
    }
    return p;
}

// From a place inside a token, the start of the token after it.
inline const char* nextToken(const char* p, const char* end) {
    while (p < end && !isSpace(*p)) {
        ++p;
    }
    return skipSpace(p, end);
}

// How much of a value token is read: its first kMaxToken characters.
inline const char* tokenLimit(const char* token, const char* end) {
    return end - token > static_cast<std::ptrdiff_t>(kMaxToken) ? token + kMaxToken : end;
}

// Reads the file in large chunks and hands out its lines, each without its
// line feed and without a carriage return that ends it. Lines longer than
// kMaxLine characters are passed over whole; a last line without a line
// break is handed out like any other.
class LineReader {
  public:
    explicit LineReader(std::FILE* file)
        : file_(file), buffer_(new char[kChunkSize + kMaxLine + 2]) {}

    // The next line; false at the end of the file or on a read error.
    bool next(const char*& line, std::size_t& length) {
        for (;;) {
            char* const start = buffer_.get() + begin_;
            const std::size_t available = end_ - begin_;
            char* const lineFeed = static_cast<char*>(std::memchr(start, '\n', available));
            if (lineFeed != nullptr) {
                begin_ += static_cast<std::size_t>(lineFeed - start) + 1;
                if (skipping_) {
                    skipping_ = false;  // the tail of a line too long to keep
                    continue;
                }
                if (deliver(start, static_cast<std::size_t>(lineFeed - start), line, length)) {
                    return true;
                }
                continue;
            }
            if (atEnd_) {
                begin_ = end_;
                if (available == 0 || skipping_) {
                    return false;
                }
                return deliver(start, available, line, length);
            }
            refill();
        }
    }

    bool failed() const { return failed_; }

  private:
    bool deliver(char* start, std::size_t size, const char*& line, std::size_t& length) {
        if (size > 0 && start[size - 1] == '\r') {
            --size;
        }
        if (size > kMaxLine) {
            return false;
        }
        // Text stops at a NUL byte, as it does for the C string functions.
        if (bufferHasNul_) {
            size = static_cast<std::size_t>(std::find(start, start + size, '\0') - start);
        }
        line = start;
        length = size;
        return true;
    }

    void refill() {
        std::size_t kept = end_ - begin_;
        if (kept > kMaxLine + 1) {
            // Longer than any line that is kept, even with a carriage return:
            // drop what there is and the rest up to the next line feed.
            skipping_ = true;
            kept = 0;
        } else if (kept > 0) {
            std::memmove(buffer_.get(), buffer_.get() + begin_, kept);
        }
        begin_ = 0;
        end_ = kept;
        const std::size_t got = std::fread(buffer_.get() + end_, 1, kChunkSize, file_);
        if (got == 0) {
            atEnd_ = true;
            failed_ = std::ferror(file_) != 0;
            return;
        }
        end_ += got;
        bufferHasNul_ = std::memchr(buffer_.get(), '\0', end_) != nullptr;
    }

    std::FILE* file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;  // first byte not yet handed out
    std::size_t end_ = 0;    // end of the bytes read
    bool atEnd_ = false;
    bool failed_ = false;
    bool skipping_ = false;      // inside a line that is too long
    bool bufferHasNul_ = false;  // the buffered bytes may hold a NUL
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Builds blocks from the lines of one file. The character whose lines are
// being read is pending; when the next character begins or the file ends,
// its record, reading set and dictionary position are appended to the block
// under construction, in the memory layout. A block is stored in the
// database when it is complete, so a failure part-way (out of memory, a read
// error) leaves the finished blocks in place and discards the rest. The
// buffers of the pending character and of the block under construction are
// used again for the next ones.
class TextImporter {
  public:
    explicit TextImporter(VarnokData& data) : data_(data) {}

    void readLine(const char* line, std::size_t length) {
        const char* const end = line + length;
        if (length < 2 || line[0] != 'U' || line[1] != '+') {
            return;
        }
        const char* p = line + 2;
        std::uint32_t value = 0;
        const bool plainCp = scanPlainHex(p, end, value);
        if (!plainCp && !scanInteger(p, end, true, 0, value)) {
            return;  // no code point: nothing to attach the line to
        }
        const auto cp = static_cast<std::int32_t>(value);
        if (cp != previousCp_ && pending_) {
            finishCharacter();
        }
        const char* nameAt = nullptr;
        const int field = recogniseLine(line, p, end, plainCp, nameAt);
        if (field != kNoField) {
            if (!pending_) {
                beginCharacter(cp);
            }
            storeField(field, line, p, end, nameAt);
        }
        previousCp_ = cp;
    }

    void finish() {
        if (pending_) {
            finishCharacter();
        }
        if (blockOpen_) {
            closeBlock();
        }
    }

  private:
    void beginCharacter(std::int32_t cp) {
        // Entry i of a block belongs to code point first + i: a character
        // that does not directly follow the last one recorded starts a block.
        if (blockOpen_ && static_cast<std::int64_t>(cp) != std::int64_t{blockLast_} + 1) {
            closeBlock();
        }
        if (!blockOpen_) {
            blockFirst_ = cp;
            blockOpen_ = true;
        }
        cp_ = cp;
        totalStrokes_ = 0;
        sourceFlags_ = 0;
        slots_.fill(RadStrokeValue{});
        hanYu_ = HanYuValue{};
        cids_.clear();
        for (std::size_t list = 0; list < kReadingLists; ++list) {
            readingCounts_[list] = 0;
            readings_[list].clear();
        }
        pending_ = true;
    }

    void finishCharacter() {
        // Sources 0 to 4 in ascending order, then the second kRSUnicode
        // value, so that source s sits at the number of set bits below bit s.
        std::array<RadStrokeValue, 6> radStrokes;
        std::size_t count = 0;
        for (std::size_t source = 0; source < 5; ++source) {
            if ((sourceFlags_ & (1u << source)) != 0) {
                radStrokes[count++] = slots_[source];
            }
        }
        if ((sourceFlags_ & kFlagSecondUnicode) != 0) {
            radStrokes[count++] = slots_[5];
        }
        parts_.addRecord(totalStrokes_, sourceFlags_, radStrokes.data(), count, cids_.data(),
                         cids_.size());
        parts_.addReadingSet(readingCounts_, readings_);
        parts_.addHanYu(hanYu_);
        blockLast_ = cp_;
        pending_ = false;
    }

    void closeBlock() {
        data_.blocks.emplace_back(blockFirst_, blockLast_, parts_);
        parts_.clear();
        blockOpen_ = false;
    }

    void storeField(int field, const char* line, const char* afterCp, const char* end,
                    const char* nameAt) {
        if (field >= kFieldFirstReading && field <= kFieldLastReading) {
            storeReadings(field - kFieldFirstReading, line, end);
        } else if (field == kFieldZefra) {
            storeCidEntries(nameAt, end);
        } else {
            // The first value token follows the field-name token; numbers
            // are converted where they stand.
            const char* value = nextToken(skipSpace(afterCp, end), end);
            storeNumbers(field, value, end);
        }
    }

    void storeNumbers(int field, const char* p, const char* end) {
        if (field < kFieldZefra) {
            slots_[static_cast<std::size_t>(field)] = parseRadStroke(p, tokenLimit(p, end));
            sourceFlags_ = static_cast<std::uint8_t>(sourceFlags_ | (1u << field));
            if (field == kFieldRSUnicode && (p = nextToken(p, end)) != end) {
                slots_[5] = parseRadStroke(p, tokenLimit(p, end));
                sourceFlags_ |= kFlagSecondUnicode;
            }
        } else if (field == kFieldTotalStrokes) {
            std::uint32_t value = 0;
            totalStrokes_ =
                scanInToken(p, tokenLimit(p, end), 0, value) ? static_cast<std::uint8_t>(value) : 0;
        } else if (field == kFieldHanYu) {
            parseHanYu(p, tokenLimit(p, end), hanYu_);
        }
    }

    // Every piece of the line but the first two (code point and field name)
    // is a reading; kHanyuPinlu readings lose their "(count)".
    void storeReadings(int list, const char* p, const char* end) {
        int piece = 0;
        for (;;) {
            while (p < end && isReadingDelimiter(*p)) {
                ++p;
            }
            if (p == end) {
                return;
            }
            const char* begin = p;
            while (p < end && !isReadingDelimiter(*p)) {
                ++p;
            }
            if (++piece <= 2) {
                continue;
            }
            const char* cut = p;
            if (list + kFieldFirstReading == kFieldHanyuPinlu) {
                const void* paren = std::memchr(begin, '(', static_cast<std::size_t>(p - begin));
                if (paren != nullptr) {
                    cut = static_cast<const char*>(paren);
                }
            }
            addReading(static_cast<std::size_t>(list), begin,
                       static_cast<std::size_t>(cut - begin));
        }
    }

    void addReading(std::size_t list, const char* text, std::size_t length) {
        // A count is stored in 32 bits: a list of four thousand million
        // readings, which no file of this kind holds, keeps its first ones.
        if (readingCounts_[list] == kMaxRun) {
            return;
        }
        ++readingCounts_[list];
        BlockParts::addReading(readings_[list], text, length);
    }

    // Every "C+" entry from the field name on, and then, when no "C+" is
    // left, every "V+" entry; each search goes on two characters behind the
    // previous find.
    void storeCidEntries(const char* from, const char* end) {
        bool cEntriesLeft = true;
        for (;;) {
            const char* at = cEntriesLeft ? findEntryMark(from, end, 'C') : nullptr;
            if (at == nullptr) {
                cEntriesLeft = false;
                at = findEntryMark(from, end, 'V');
                if (at == nullptr) {
                    return;
                }
            }
            addCidEntry(parseCidEntry(at, end));
            from = at + 2;
        }
    }

    void addCidEntry(const CidValue& entry) {
        cids_.push_back(entry);
        sourceFlags_ |= kFlagZefra;
        data_.storeCid(entry.cid, cp_);
    }

    VarnokData& data_;
    std::int32_t previousCp_ = 0;

    // The block under construction.
    BlockParts parts_;
    std::int32_t blockFirst_ = -1;
    std::int32_t blockLast_ = -1;
    bool blockOpen_ = false;

    // The pending character.
    bool pending_ = false;
    std::int32_t cp_ = 0;
    std::uint8_t totalStrokes_ = 0;
    std::uint8_t sourceFlags_ = 0;
    std::array<RadStrokeValue, 6> slots_{};  // sources 0 to 4, then the second kRSUnicode value
    HanYuValue hanYu_;
    std::vector<CidValue> cids_;
    // The readings wait here, list by list, as stored, since the lines of
    // the four lists may come in any order.
    std::array<std::size_t, kReadingLists> readingCounts_{};
    std::array<BlockParts::ReadingList, kReadingLists> readings_;
};

}  // namespace

int VarnokData::readVarnok(const char* path) {
    if (path == nullptr) {
        return -1;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) {
        return -1;
    }
    LineReader reader(file.get());
    TextImporter importer(*this);
    const char* line = nullptr;
    std::size_t length = 0;
    while (reader.next(line, length)) {
        importer.readLine(line, length);
    }
    if (reader.failed()) {
        // A file that cannot be read to its end (a directory, an I/O error)
        // fails like one that cannot be opened; blocks finished before the
        // failure stay, as they do when memory runs out.
        return -1;
    }
    importer.finish();
    valid = true;
    return 0;
}

}  // namespace norvane_private
