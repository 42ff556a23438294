// The checks and rewrites that Unicode text passes on its way to the import.
#include "UnihanText.h"

#include <cctype>
#include <cstdio>

#include "Properties.h"
#include "ToolingErrors.h"

namespace varnok_tooling {

namespace {

// A Japan1-6 field is recognised by this head and tail. Any such spelling is then noted under the
// one full name below.
constexpr char kJapanFieldHead[] = "kRS";
constexpr char kJapanFieldTail[] = "_Japan1_6";
constexpr char kJapanFieldName[] = "kRSZefra_Japan1_6";

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "Unicode version: 15.0.0" or "version 17.0.0:" in a header comment.
std::string statedVersion(const std::string& comment) {
    std::string lower = comment;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::size_t at = lower.find("version");
    if (at == std::string::npos) {
        return "";
    }
    std::size_t i = at + 7;
    while (i < comment.size() && (comment[i] == ' ' || comment[i] == ':')) {
        ++i;
    }
    std::size_t end = i;
    while (end < comment.size() &&
           (std::isdigit(static_cast<unsigned char>(comment[end])) != 0 || comment[end] == '.')) {
        ++end;
    }
    while (end > i && comment[end - 1] == '.') {
        --end;
    }
    return end > i && std::isdigit(static_cast<unsigned char>(comment[i])) != 0
               ? comment.substr(i, end - i)
               : "";
}

// Without the carriage return of a CR LF line end, which the import drops.
std::size_t lineLength(const std::string& line) {
    // Example: "abc\r" gives 3.
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

std::string hexCodePoint(std::uint64_t cp) {
    char text[32];
    // At least four digits: 0x41 gives "U+0041", 0x20000 gives "U+20000".
    std::snprintf(text, sizeof text, "U+%04llX", static_cast<unsigned long long>(cp));
    return text;
}

}  // namespace

const char* retiredIn(std::size_t field) {
    switch (field) {
        case 1:
            return "15.1";  // kRSKangXi
        case 2:
        case 3:
        case 4:
            return "13.0";  // kRSKanWa, kRSKorean, kRSJapanese
        default:
            return nullptr;
    }
}

bool isJapanFieldName(std::string_view field) {
    // The name must be longer than head and tail together (12), so "kRS_Japan1_6" fails. Every
    // character between them must be a letter, as in "kRSZefra_Japan1_6".
    const std::size_t headSize = sizeof kJapanFieldHead - 1;
    const std::size_t tailSize = sizeof kJapanFieldTail - 1;
    if (field.size() <= headSize + tailSize || field.compare(0, headSize, kJapanFieldHead) != 0 ||
        field.compare(field.size() - tailSize, tailSize, kJapanFieldTail) != 0) {
        return false;
    }
    for (std::size_t i = headSize; i < field.size() - tailSize; ++i) {
        if (std::isalpha(static_cast<unsigned char>(field[i])) == 0) {
            return false;
        }
    }
    return true;
}

bool dataLineCodePoint(const std::string& line, std::uint64_t& cp) {
    if (line.size() < 3 || line[0] != 'U' || line[1] != '+') {
        return false;
    }
    std::uint64_t value = 0;
    std::size_t i = 2;
    // More than eight digits cannot name a code point; the value is then
    // only kept from overflowing, so such lines still order deterministically.
    for (; i < line.size() && hexValue(line[i]) >= 0; ++i) {
        if (value < (std::uint64_t{1} << 40)) {
            value = value * 16 + static_cast<std::uint64_t>(hexValue(line[i]));
        }
    }
    // "U+" with no hexadecimal digit after it is not a data line.
    if (i == 2) {
        return false;
    }
    cp = value;
    return true;
}

bool dropByteOrderMark(std::string& text) {
    // A text shorter than three bytes compares unequal and is left as is.
    if (text.compare(0, 3, kUtf8ByteOrderMark) != 0) {
        return false;
    }
    text.erase(0, 3);
    return true;
}

bool UnihanLineCheck::accept(const std::string& line, std::uint64_t& cp) {
    // Every line is counted, data or not, so lineNumber_ matches the file's lines. A long comment
    // line is also recorded as long.
    ++lineNumber_;
    const std::size_t length = lineLength(line);
    if (length > kLongestImportedLine) {
        if (longLines_.size() < kLongLinesKept) {
            longLines_.push_back(lineNumber_);
        }
        ++longLineCount_;
    }
    if (!dataLineCodePoint(line, cp)) {
        // Only the first version found is kept, and only from '#' lines before the first data
        // line.
        if (dataLines_ == 0 && unicodeVersion_.empty() && !line.empty() && line[0] == '#') {
            unicodeVersion_ = statedVersion(line);
        }
        return false;
    }
    // Equal code points pass, so the lines of one character may follow each other. Example: U+4E01
    // followed by U+4E00 throws.
    if (dataLines_ > 0 && cp < previous_) {
        throw DataError(name_ + ", line " + std::to_string(lineNumber_) + ": " + hexCodePoint(cp) +
                        " follows " + hexCodePoint(previous_) +
                        "; the lines must ascend by code point");
    }
    previous_ = cp;
    ++dataLines_;
    noteField(line, length);
    // Reset on each data line. A long line's values are not checked, so its counts stay zero.
    unkept_.fill(0);
    // The import passes over a long line whole, so its values do not count.
    const std::string fault =
        length > kLongestImportedLine ? "" : checkLineValues(line, length, unkept_);
    if (!fault.empty()) {
        throw DataError(name_ + ", line " + std::to_string(lineNumber_) + ": " + fault);
    }
    return true;
}

void UnihanLineCheck::noteField(const std::string& line, std::size_t length) {
    const std::size_t fieldBegin = line.find('\t');
    if (fieldBegin != std::string::npos) {
        std::size_t fieldEnd = line.find('\t', fieldBegin + 1);
        // With a single tab, the field runs to length, which leaves a CR LF line's carriage return
        // out of the name.
        fieldEnd = fieldEnd == std::string::npos ? length : fieldEnd;
        std::string field = line.substr(fieldBegin + 1, fieldEnd - fieldBegin - 1);
        if (isJapanFieldName(field)) {
            field = kJapanFieldName;
        }
        for (std::size_t i = 0; i < kPropertyNames.size(); ++i) {
            if (field == kPropertyNames[i]) {
                // Bit i of fieldsSeen_ answers to position i of kPropertyNames.
                fieldsSeen_ |= 1u << i;
            }
        }
    }
}

}  // namespace varnok_tooling
