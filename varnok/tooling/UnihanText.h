// The rules for Unicode Han database text wherever it enters the tools:
// code points that ascend with the lines of one code point together, values within the ranges of
// Unicode's own data, and what is worth reporting about what was read (long lines, absent fields,
// the header's Unicode version, what the binary database does not keep).
#ifndef VARNOK_TOOLING_UNIHANTEXT_H
#define VARNOK_TOOLING_UNIHANTEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnok_tooling {

// The library reads lines of at most this many characters and passes over
// longer ones.
constexpr std::size_t kLongestImportedLine = 511;

// The UTF-8 byte order mark, which Windows editors may write at the start
// of a text file; wherever text comes in, a leading one is no part of it.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Drops a leading byte order mark from the first line or token of a text;
// true when there was one.
bool dropByteOrderMark(std::string& text);

// The ranges of Unicode's own data, from the syntax of each field as the
// description of the Han database gives it, within what the binary database
// keeps. The check of text and the check of binary images hold values to
// these same ranges, so that whatever the tools accept answers values that
// Unicode's data can hold.
//
// Radical numbers: 1 to 214 (the KangXi radicals).
inline bool isRadical(int radical) {
    return radical >= 1 && radical <= 214;
}
// Residual strokes of a radical-stroke value: a sign and one or two digits.
inline bool isResidualStrokes(int strokes) {
    return strokes >= -99 && strokes <= 99;
}
// kTotalStrokes: one to three digits, not 0, as far as a byte keeps it.
inline bool isTotalStrokes(int strokes) {
    return strokes >= 1 && strokes <= 255;
}
// A Japan1-6 entry: a CID of the collection (0 to 23057), radical 1 to 214,
// strokes of the radical's form 1 to 99, residual strokes 0 to 99.
inline bool isCidEntry(int cid, int radical, int formStrokes, int residualStrokes) {
    return cid >= 0 && cid <= 23057 && isRadical(radical) && formStrokes >= 1 &&
           formStrokes <= 99 && residualStrokes >= 0 && residualStrokes <= 99;
}
// A kHanYu position: volume 1 to 8, page of four digits, position 0 to 39,
// virtual flag 0 to 3.
inline bool isDictionaryPosition(int volume, int page, int position, int isVirtual) {
    return volume >= 1 && volume <= 8 && page >= 0 && page <= 9999 && position >= 0 &&
           position <= 39 && isVirtual >= 0 && isVirtual <= 3;
}
// A reading: valid UTF-8 without control characters (C0, DEL, C1) and
// without white space, which separates the readings of a value.
bool isCleanReading(const char* text, std::size_t size);

// What the binary database does not keep of the values it is given, by
// kind. The import takes the first two kRSUnicode values and the first of
// the other radical-stroke fields, kTotalStrokes and kHanYu; it passes over
// the apostrophes of simplified radicals, kHanyuPinlu's frequencies, and
// the letter of Japan1-6 entries (the first entry reads as C, later ones as V).
enum UnkeptKind : std::size_t {
    kUnkeptRadicalStrokeValues,  // radical-stroke values beyond those kept
    kUnkeptApostrophes,          // kept kRSUnicode values whose radical is marked simplified
    kUnkeptTotalStrokes,         // kTotalStrokes values after the first
    kUnkeptHanYuPositions,       // kHanYu positions after the first
    kUnkeptFrequencies,          // kHanyuPinlu frequencies
    kUnkeptCidLetters,           // Japan1-6 entries marked C after the first of their character
    kUnkeptKinds
};

// "kHanYu positions after the first", for summaries.
const char* describeUnkept(UnkeptKind kind);

// Values of one line, per kind.
using UnkeptCounts = std::array<std::uint32_t, kUnkeptKinds>;

// What was not kept, summed over lines, with the first few code points.
class UnkeptTally {
  public:
    struct Kind {
        std::uint64_t values = 0;
        std::uint64_t codePoints = 0;
        std::vector<std::uint64_t> first;  // the first kFirstKept code points
    };
    static constexpr std::size_t kFirstKept = 5;

    // Adds one line's counts, for code point cp. Lines of one code point
    // come together, so a code point is counted once per kind.
    void add(const UnkeptCounts& line, std::uint64_t cp);
    const Kind& operator[](UnkeptKind kind) const { return kinds_[kind]; }

  private:
    std::array<Kind, kUnkeptKinds> kinds_;
    std::array<std::uint64_t, kUnkeptKinds> lastCp_{};
};

// A Japan1-6 field name as Unicode's files and the library spell it:
// "kRS", ASCII letters, "_Japan1_6".
bool isJapanFieldName(std::string_view name);

// Checks the values of one data line, of which the import reads the first
// `length` characters, as the import will take them. Returns "" when they
// follow their field's syntax within the ranges above, else what is wrong
// ("the kTotalStrokes value '999' lies outside ..."). Fills unkept.
std::string checkLineValues(const std::string& line, std::size_t length, UnkeptCounts& unkept);

// The Unicode version that retired field i of norvane::varnokPropT
// ("15.1" for kRSKangXi, "13.0" for kRSKanWa, kRSKorean and kRSJapanese),
// or nullptr for a field that current data has.
const char* retiredIn(std::size_t field);

// The code point of a data line ("U+" and hexadecimal digits); false for
// any other line, which the import passes over.
bool dataLineCodePoint(const std::string& line, std::uint64_t& cp);

// Checks the lines of one text input in the order they are read.
class UnihanLineCheck {
  public:
    explicit UnihanLineCheck(std::string name) : name_(std::move(name)) {}

    // Examines the next line (without its line feed). A data line gives
    // true, with its code point in cp; any other line false (a comment
    // before the first data line may state the Unicode version). Throws
    // DataError, naming the file and line, when the code point is below
    // the previous one, or when a value that the import reads lies outside
    // Unicode's ranges (above) or does not follow its field's syntax.
    bool accept(const std::string& line, std::uint64_t& cp);

    // What the binary database will not keep of the last accepted line.
    const UnkeptCounts& unkept() const { return unkept_; }
    std::uint64_t lineNumber() const { return lineNumber_; }
    std::uint64_t dataLines() const { return dataLines_; }
    // Line numbers of the lines longer than the import reads, the first few.
    const std::vector<std::uint64_t>& longLines() const { return longLines_; }
    std::uint64_t longLineCount() const { return longLineCount_; }
    // Bit i set when field i of norvane::varnokPropT occurred.
    unsigned fieldsSeen() const { return fieldsSeen_; }
    // "17.0.0" when a header comment states it, else "".
    const std::string& unicodeVersion() const { return unicodeVersion_; }

    static constexpr std::size_t kLongLinesKept = 5;

  private:
    // Notes the field of a data line as seen.
    void noteField(const std::string& line, std::size_t length);

    std::string name_;
    std::uint64_t lineNumber_ = 0;
    std::uint64_t dataLines_ = 0;
    std::uint64_t previous_ = 0;
    std::vector<std::uint64_t> longLines_;
    std::uint64_t longLineCount_ = 0;
    unsigned fieldsSeen_ = 0;
    std::string unicodeVersion_;
    UnkeptCounts unkept_{};
};

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_UNIHANTEXT_H
