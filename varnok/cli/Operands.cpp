// Reading code points, ranges and CIDs as the user types them.
#include "Operands.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "VarnokTooling.h"

namespace varnok_cli {

namespace {

// The highest Unicode code point; parseNotation and printableForm both reject anything above it.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// "U+", "u+", "0x" or "0X": the text names a code point, well formed or not.
bool hasNotationPrefix(const std::string& text) {
    // Only the prefix is tested, so "U+" or "0xZZ" still counts as notation and fails as malformed
    // instead of being read as characters.
    return text.size() >= 2 && (((text[0] == 'U' || text[0] == 'u') && text[1] == '+') ||
                                (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')));
}

std::optional<char32_t> parseNotation(const std::string& text) {
    const auto isHex = [](unsigned char c) { return std::isxdigit(c) != 0; };
    // Three to eight characters leave one to six hex digits after the prefix, so stoul cannot
    // overflow; "U+110000" passes this test and is refused below.
    if (!hasNotationPrefix(text) || text.size() < 3 || text.size() > 8 ||
        !std::all_of(text.begin() + 2, text.end(), isHex)) {
        return std::nullopt;
    }
    const auto value = static_cast<char32_t>(std::stoul(text.substr(2), nullptr, 16));
    if (value > kMaxCodePoint) {
        return std::nullopt;
    }
    return value;
}

char32_t notationOrThrow(const std::string& text) {
    const std::optional<char32_t> cp = parseNotation(text);
    if (!cp) {
        throw UsageError("malformed code point '" + shownSafely(text) +
                         "' (expected U+, u+ or 0x and 1 to 6 hexadecimal digits, at most "
                         "U+10FFFF)");
    }
    return *cp;
}

}  // namespace

std::string shownSafely(const std::string& text) {
    return utf8::replace_invalid(text);
}

std::pair<char32_t, char32_t> codePointRange(const std::string& text) {
    // The first ".." splits the bounds: "U+41..U+43" gives 0x41 and 0x43, and equal bounds give
    // one code point.
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        const char32_t cp = notationOrThrow(text);
        return {cp, cp};
    }
    const char32_t first = notationOrThrow(text.substr(0, dots));
    const char32_t last = notationOrThrow(text.substr(dots + 2));
    if (last < first) {
        throw UsageError("range '" + shownSafely(text) + "' ends before it starts");
    }
    return {first, last};
}

std::vector<char32_t> codePointsOf(const std::string& text) {
    std::vector<char32_t> out;
    if (hasNotationPrefix(text)) {
        const auto [first, last] = codePointRange(text);
        // Ends because last is at most 0x10FFFF; the full range U+0000..U+10FFFF yields 1,114,112
        // values, surrogates included.
        for (char32_t cp = first; cp <= last; ++cp) {
            out.push_back(cp);
        }
        return out;
    }
    // Validity is checked before emptiness; the offset counts bytes from 0, so a stray 0xFF after
    // one ASCII letter is reported at offset 1.
    const auto bad = utf8::find_invalid(text.begin(), text.end());
    if (bad != text.end()) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(*bad)));
        throw UsageError("not valid UTF-8 (byte " + std::string(byte) + " at offset " +
                         std::to_string(bad - text.begin()) + ")");
    }
    if (text.empty()) {
        throw UsageError("empty argument");
    }
    for (auto it = text.begin(); it != text.end();) {
        // The text is already known to be valid, so utf8::next, which moves the iterator past one
        // whole sequence, cannot throw here.
        out.push_back(static_cast<char32_t>(utf8::next(it, text.end())));
    }
    return out;
}

unsigned cidOf(const std::string& text) {
    unsigned long value = 0;
    // At most five digits keep value below 100,000, so it cannot overflow; leading zeros pass,
    // "00042" giving 42, while "65536" fails the range test.
    bool ok = !text.empty() && text.size() <= 5;
    for (char c : text) {
        ok = ok && c >= '0' && c <= '9';
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!ok || value > 65535) {
        throw UsageError("malformed CID '" + shownSafely(text) +
                         "' (expected a decimal number from 0 to 65535)");
    }
    return static_cast<unsigned>(value);
}

std::string printableForm(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > kMaxCodePoint) {
        return "";
    }
    std::string out;
    // The test above excludes surrogates and values beyond U+10FFFF, the code points utfcpp's
    // checked append throws on.
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
    return out;
}

}  // namespace varnok_cli
