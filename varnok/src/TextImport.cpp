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
// Most strings a reading list, and most CID entries a character, can hold:
// the records count them in 8 bits. Further ones are dropped.
constexpr unsigned kMaxListLength = 255;
// A block whose pools could outgrow the 32-bit run starts of the records is
// closed before the next character; the character opens a new block.
constexpr std::size_t kMaxPoolSize =
    std::numeric_limits<std::uint32_t>::max() - 4 * kMaxListLength - 16;

// Field numbers with a parse of their own (the others are radical-stroke
// sources 0 to 4 and reading lists 7 to 10).
constexpr int kFieldRSUnicode = 0;
constexpr int kFieldZefra = 5;
constexpr int kFieldTotalStrokes = 6;
constexpr int kFieldFirstReading = 7;
constexpr int kFieldHanyuPinlu = 7;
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

// Converts an integer at p the way scanf's %d (hex false) or %x (hex true)
// with the given field width (0: none) does: white space is skipped and not
// counted, then an optional sign, an optional "0x" or "0X" after a leading
// zero (hexadecimal only; the "x" is consumed even when no digit follows),
// and the digits, all within the width. On success p is behind the
// conversion, value holds the low 32 bits of the result and the result is
// true. On failure (no digit) p is unspecified and the scan must stop, as
// scanf stops.
bool scanInteger(const char*& p, const char* end, bool hex, int width, std::uint32_t& value) {
    if (width == 0) {
        width = -1;  // below 0: no limit
    }
    while (p < end && isSpace(*p)) {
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
    constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t safeMagnitude = hex ? (kMaxMagnitude - 15) / 16 : (kMaxMagnitude - 9) / 10;
    std::uint64_t magnitude = 0;
    bool overflow = false;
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
    if (!anyDigit) {
        return false;
    }
    constexpr std::uint64_t kSignedMax = std::numeric_limits<std::int64_t>::max();
    std::uint64_t result;  // the 64-bit result, as two's complement
    if (hex) {
        // strtoul: saturates at the maximum whatever the sign, else negates
        // modulo 2^64.
        result = overflow ? std::numeric_limits<std::uint64_t>::max()
                          : (negative ? 0 - magnitude : magnitude);
    } else if (negative) {
        // strtol: saturates at the minimum, -2^63.
        result = (overflow || magnitude > kSignedMax + 1) ? kSignedMax + 1 : 0 - magnitude;
    } else {
        result = (overflow || magnitude > kSignedMax) ? kSignedMax : magnitude;
    }
    value = static_cast<std::uint32_t>(result);
    return true;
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
// not convert count as 0.
RadStroke parseRadStroke(const char* token, std::size_t length) {
    const char* p = token;
    const char* end = token + length;
    RadStroke entry;
    std::uint32_t value = 0;
    if (!scanInteger(p, end, false, 0, value)) {
        return entry;
    }
    entry.radical = static_cast<std::uint8_t>(value);
    bool hasApostropheDot = false;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (token[i] == '\'' && token[i + 1] == '.') {
            hasApostropheDot = true;
            break;
        }
    }
    if (hasApostropheDot) {
        if (!matchChar(p, end, '\'')) {
            return entry;
        }
        while (matchChar(p, end, '\'')) {
        }
    }
    if (matchChar(p, end, '.') && scanInteger(p, end, false, 0, value)) {
        entry.residual = static_cast<std::uint8_t>(value);
    }
    return entry;
}

// A kHanYu value, "%1d%4d.%2d%1d": volume, page, position on the page and
// virtual flag. Each part that converts replaces its field of ref; the parts
// from the first that does not convert on leave ref as it was.
void parseHanYu(const char* token, std::size_t length, HanYuRef& ref) {
    const char* p = token;
    const char* end = token + length;
    std::uint32_t value = 0;
    if (!scanInteger(p, end, false, 1, value)) {
        return;
    }
    ref.volume = static_cast<std::uint8_t>(value);
    if (!scanInteger(p, end, false, 4, value)) {
        return;
    }
    ref.page = static_cast<std::uint16_t>(value);
    if (!matchChar(p, end, '.') || !scanInteger(p, end, false, 2, value)) {
        return;
    }
    ref.position = static_cast<std::uint8_t>(value);
    if (!scanInteger(p, end, false, 1, value)) {
        return;
    }
    ref.isVirtual = static_cast<std::uint8_t>(value);
}

// One kRSZefra_Japan1_6 entry at p, which points at its "C+" or "V+":
// "%c+%d+%d.%d.%d", the letter, CID, radical, strokes of the radical's form
// and residual strokes. A CID that does not convert is kept as 0xFFFF, any
// other number that does not convert as 0.
CidEntry parseCidEntry(const char* p, const char* end) {
    CidEntry entry;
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

// The field of the line: of the twelve names (kJapaneseKun and kJapaneseOn
// only when a tab follows them), the one first in table order that occurs
// anywhere in the line, case-sensitively; kNoField when none does. nameAt
// receives the first occurrence of the chosen name. One pass over the line:
// every name begins with "k", and no name is a prefix of another, so at most
// one name starts at each "k".
int recogniseField(const char* line, const char* end, const char*& nameAt) {
    int best = kNoField;
    nameAt = nullptr;
    const char* p = line;
    while (p < end) {
        const void* hit = std::memchr(p, 'k', static_cast<std::size_t>(end - p));
        if (hit == nullptr) {
            break;
        }
        p = static_cast<const char*>(hit);
        int field = kNoField;
        if (end - p >= 6) {
            switch (p[1]) {
                case 'R':
                    if (p[2] != 'S') {
                        break;
                    }
                    switch (p[3]) {
                        case 'U':
                            field = namedAt(p, end, "kRSUnicode", 10) ? 0 : kNoField;
                            break;
                        case 'K':
                            if (namedAt(p, end, "kRSKangXi", 9)) {
                                field = 1;
                            } else if (namedAt(p, end, "kRSKanWa", 8)) {
                                field = 2;
                            } else if (namedAt(p, end, "kRSKorean", 9)) {
                                field = 3;
                            }
                            break;
                        case 'J':
                            field = namedAt(p, end, "kRSJapanese", 11) ? 4 : kNoField;
                            break;
                        case 'Z':
                            field = namedAt(p, end, "kRSZefra_Japan1_6", 17) ? 5 : kNoField;
                            break;
                        default:
                            break;
                    }
                    break;
                case 'T':
                    field = namedAt(p, end, "kTotalStrokes", 13) ? 6 : kNoField;
                    break;
                case 'H':
                    if (namedAt(p, end, "kHanyuPinlu", 11)) {
                        field = 7;
                    } else if (namedAt(p, end, "kHanYu", 6)) {
                        field = 11;
                    }
                    break;
                case 'J':
                    if (namedAt(p, end, "kJapaneseKun\t", 13)) {
                        field = 8;
                    } else if (namedAt(p, end, "kJapaneseOn\t", 12)) {
                        field = 9;
                    }
                    break;
                case 'M':
                    field = namedAt(p, end, "kMandarin", 9) ? 10 : kNoField;
                    break;
                default:
                    break;
            }
        }
        if (field < best) {
            best = field;
            nameAt = p;
            if (best == 0) {
                break;  // nothing comes before the first name of the table
            }
        }
        ++p;
    }
    return best;
}

// A piece of a line: [begin, begin + length).
struct Piece {
    const char* begin = nullptr;
    std::size_t length = 0;
};

// The field-name token and the two value tokens of a line, as
// "U+%x %s %s %s" splits it behind its code point; value tokens are cut to
// kMaxToken characters. p is where the code point's conversion ended.
void splitValueTokens(const char* p, const char* end, Piece& first, Piece& second) {
    Piece* targets[3] = {nullptr, &first, &second};
    for (Piece* target : targets) {
        while (p < end && isSpace(*p)) {
            ++p;
        }
        if (p == end) {
            return;
        }
        const char* begin = p;
        while (p < end && !isSpace(*p)) {
            ++p;
        }
        if (target != nullptr) {
            const std::size_t length = static_cast<std::size_t>(p - begin);
            *target = Piece{begin, length < kMaxToken ? length : kMaxToken};
        }
    }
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
// being read is pending; its CID entries go straight into the pool of the
// block under construction, and the rest is appended when the next character
// begins or the file ends. A block is moved into the database when it is
// complete, so a failure part-way (out of memory, a read error) leaves the
// finished blocks in place and discards the rest.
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
        if (!scanInteger(p, end, true, 0, value)) {
            return;  // no code point: nothing to attach the line to
        }
        const auto cp = static_cast<std::int32_t>(value);
        if (cp != previousCp_ && pending_) {
            finishCharacter();
        }
        const char* nameAt = nullptr;
        const int field = recogniseField(line, end, nameAt);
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
        if (blockOpen_ &&
            (static_cast<std::int64_t>(cp) != std::int64_t{block_.last} + 1 ||
             block_.readings.size() > kMaxPoolSize || block_.cidEntries.size() > kMaxPoolSize ||
             block_.radStrokes.size() > kMaxPoolSize)) {
            closeBlock();
        }
        if (!blockOpen_) {
            block_.first = cp;
            blockOpen_ = true;
        }
        cp_ = cp;
        totalStrokes_ = 0;
        sourceFlags_ = 0;
        slots_.fill(RadStroke{});
        hanYu_ = HanYuRef{};
        cidStart_ = block_.cidEntries.size();
        pending_ = true;
    }

    void finishCharacter() {
        CharRecord record;
        record.totalStrokes = totalStrokes_;
        record.sourceFlags = sourceFlags_;
        record.radStrokeStart = static_cast<std::uint32_t>(block_.radStrokes.size());
        // Sources 0 to 4 in ascending order, then the second kRSUnicode value,
        // so that source s sits at the number of set bits below bit s.
        for (int source = 0; source < 5; ++source) {
            if ((sourceFlags_ & (1u << source)) != 0) {
                block_.radStrokes.push_back(slots_[static_cast<std::size_t>(source)]);
            }
        }
        if ((sourceFlags_ & kFlagSecondUnicode) != 0) {
            block_.radStrokes.push_back(slots_[5]);
        }
        record.numRadStrokes =
            static_cast<std::uint8_t>(block_.radStrokes.size() - record.radStrokeStart);
        record.cidStart = static_cast<std::uint32_t>(cidStart_);
        record.numCids = static_cast<std::uint8_t>(block_.cidEntries.size() - cidStart_);
        ReadingSet readings;
        readings.firstReading = static_cast<std::uint32_t>(block_.readings.size());
        for (std::size_t list = 0; list < kReadingLists; ++list) {
            std::vector<std::string>& pending = pendingReadings_[list];
            readings.counts[list] = static_cast<std::uint8_t>(pending.size());
            for (std::string& reading : pending) {
                block_.readings.push_back(std::move(reading));
            }
            pending.clear();
        }

        block_.records.push_back(record);
        block_.readingSets.push_back(readings);
        block_.hanYu.push_back(hanYu_);
        block_.last = cp_;
        pending_ = false;
    }

    void closeBlock() {
        data_.blocks.push_back(std::move(block_));
        block_ = RangeBlock{};
        blockOpen_ = false;
    }

    void storeField(int field, const char* line, const char* afterCp, const char* end,
                    const char* nameAt) {
        if (field >= kFieldFirstReading && field <= kFieldLastReading) {
            storeReadings(field - kFieldFirstReading, line, end);
        } else if (field == kFieldZefra) {
            storeCidEntries(nameAt, end);
        } else {
            Piece first;
            Piece second;
            splitValueTokens(afterCp, end, first, second);
            if (field < kFieldZefra) {
                slots_[static_cast<std::size_t>(field)] = parseRadStroke(first.begin, first.length);
                sourceFlags_ = static_cast<std::uint8_t>(sourceFlags_ | (1u << field));
                if (field == kFieldRSUnicode && second.length > 0) {
                    slots_[5] = parseRadStroke(second.begin, second.length);
                    sourceFlags_ |= kFlagSecondUnicode;
                }
            } else if (field == kFieldTotalStrokes) {
                const char* p = first.begin;
                std::uint32_t value = 0;
                totalStrokes_ = scanInteger(p, first.begin + first.length, false, 0, value)
                                    ? static_cast<std::uint8_t>(value)
                                    : 0;
            } else if (field == kFieldHanYu) {
                parseHanYu(first.begin, first.length, hanYu_);
            }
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
            addReading(list, begin, static_cast<std::size_t>(cut - begin));
        }
    }

    void addReading(int list, const char* text, std::size_t length) {
        std::vector<std::string>& pending = pendingReadings_[static_cast<std::size_t>(list)];
        if (pending.size() < kMaxListLength) {
            pending.emplace_back(text, length);
        }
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

    void addCidEntry(const CidEntry& entry) {
        if (block_.cidEntries.size() - cidStart_ >= kMaxListLength) {
            return;
        }
        block_.cidEntries.push_back(entry);
        sourceFlags_ |= kFlagZefra;
        data_.storeCid(entry.cid, cp_);
    }

    VarnokData& data_;
    std::int32_t previousCp_ = 0;

    // The block under construction.
    RangeBlock block_;
    bool blockOpen_ = false;

    // The pending character.
    bool pending_ = false;
    std::int32_t cp_ = 0;
    std::uint8_t totalStrokes_ = 0;
    std::uint8_t sourceFlags_ = 0;
    std::array<RadStroke, 6> slots_{};  // sources 0 to 4, then the second kRSUnicode value
    HanYuRef hanYu_;
    // The readings wait here, list by list, since the lines of the four
    // lists may come in any order; the block's pool holds them list 0 first.
    std::array<std::vector<std::string>, kReadingLists> pendingReadings_;
    std::size_t cidStart_ = 0;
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
