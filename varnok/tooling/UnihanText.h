// The rules for Unicode Han database text wherever it enters the tools:
// code points that ascend with the lines of one code point together, and
// what is worth reporting about what was read (long lines, absent fields,
// the header's Unicode version).
#ifndef VARNOK_TOOLING_UNIHANTEXT_H
#define VARNOK_TOOLING_UNIHANTEXT_H

#include <cstdint>
#include <string>
#include <vector>

namespace varnok_tooling {

// The library reads lines of at most this many characters and passes over
// longer ones.
constexpr std::size_t kLongestImportedLine = 511;

// The UTF-8 byte order mark, which Windows editors may write at the start
// of a text file; wherever text comes in, a leading one is no part of it.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The code point of a data line ("U+" and hexadecimal digits); false for
// any other line, which the import passes over.
bool dataLineCodePoint(const std::string& line, std::uint64_t& cp);

// Checks the lines of one text input in the order they are read.
class UnihanLineCheck {
  public:
    explicit UnihanLineCheck(std::string name) : name_(std::move(name)) {}

    // Examines the next line (without its line feed), the first without a
    // leading byte order mark. A data line gives
    // true, with its code point in cp; any other line false (a comment
    // before the first data line may state the Unicode version). Throws
    // DataError, naming the file and line, when the code point is below
    // the previous one.
    bool accept(std::string& line, std::uint64_t& cp);

    const std::string& name() const { return name_; }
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
    std::string name_;
    std::uint64_t lineNumber_ = 0;
    std::uint64_t dataLines_ = 0;
    std::uint64_t previous_ = 0;
    std::vector<std::uint64_t> longLines_;
    std::uint64_t longLineCount_ = 0;
    unsigned fieldsSeen_ = 0;
    std::string unicodeVersion_;
};

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_UNIHANTEXT_H
