// Reading code points, ranges and CIDs as people type them.
#include "Notation.h"

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "ToolingErrors.h"

namespace varnok_tooling {

namespace {

// The largest Unicode code point; hexCodePoint and printableForm both refuse anything above it.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// hexDigits: 1 to 6 hexadecimal digits, as a value of at most U+10FFFF.
std::optional<char32_t> hexCodePoint(const std::string& hexDigits) {
    // The digit test also keeps stoul from accepting a sign, white space or its own 0x prefix, so
    // it cannot throw. Six digits reach 0xFFFFFF, which the test below trims: "110000" passes here
    // and is refused at the next check.
    if (hexDigits.empty() || hexDigits.size() > 6 ||
        !std::all_of(hexDigits.begin(), hexDigits.end(), isHexDigit)) {
        return std::nullopt;
    }
    const auto value = static_cast<char32_t>(std::stoul(hexDigits, nullptr, 16));
    if (value > kMaxCodePoint) {
        return std::nullopt;
    }
    return value;
}

char32_t notationOrThrow(const std::string& text) {
    // substr(2) drops the two-character prefix; a bare "U+" leaves an empty string, which
    // hexCodePoint refuses.
    const std::optional<char32_t> cp =
        isCodePointNotation(text) ? hexCodePoint(text.substr(2)) : std::nullopt;
    if (!cp) {
        throw ArgumentError("malformed code point '" + shownSafely(text) +
                            "' (expected U+, u+ or 0x and 1 to 6 hexadecimal digits, at most "
                            "U+10FFFF)");
    }
    return *cp;
}

void requireUtf8(const std::string& text) {
    // Validity is checked before emptiness, so "" reports "empty argument". A bad byte is reported
    // in hex with its offset: "\xFF" gives byte 0xFF at offset 0.
    const auto bad = utf8::find_invalid(text.begin(), text.end());
    if (bad != text.end()) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(*bad)));
        throw ArgumentError("not valid UTF-8 (byte " + std::string(byte) + " at offset " +
                            std::to_string(bad - text.begin()) + ")");
    }
    if (text.empty()) {
        throw ArgumentError("empty argument");
    }
}

}  // namespace

bool isCodePointNotation(const std::string& text) {
    // Only the prefix is examined, so "U+zz" counts as notation and fails in the strict parser
    // instead of being read as four characters.
    return text.size() >= 2 && (((text[0] == 'U' || text[0] == 'u') && text[1] == '+') ||
                                (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')));
}

CodePointRange codePointRangeOf(const std::string& text) {
    // Only the first ".." splits the text. In "U+4E00..U+4E0F..U+5000" the right side
    // "U+4E0F..U+5000" fails, because hexCodePoint refuses '.'. Each side needs its own prefix.
    const std::size_t dots = text.find("..");
    if (dots == std::string::npos) {
        const char32_t cp = notationOrThrow(text);
        return {cp, cp};
    }
    const char32_t first = notationOrThrow(text.substr(0, dots));
    const char32_t last = notationOrThrow(text.substr(dots + 2));
    // Refusing a reversed range keeps first <= last, which CodePointRange promises.
    if (last < first) {
        throw ArgumentError("range '" + shownSafely(text) + "' ends before it starts");
    }
    return {first, last};
}

std::vector<CodePointRange> codePointRangesOf(const std::string& text) {
    // Notation wins over characters. Otherwise each UTF-8 character becomes a single-point range,
    // so "好的" gives two ranges.
    if (isCodePointNotation(text)) {
        return {codePointRangeOf(text)};
    }
    // Validating first means utf8::next never meets invalid bytes, and an empty text throws
    // instead of returning an empty vector.
    requireUtf8(text);
    std::vector<CodePointRange> out;
    for (auto it = text.begin(); it != text.end();) {
        const auto cp = static_cast<char32_t>(utf8::next(it, text.end()));
        out.push_back({cp, cp});
    }
    return out;
}

char32_t codePointOf(const std::string& text) {
    if (isCodePointNotation(text)) {
        return notationOrThrow(text);
    }
    requireUtf8(text);
    auto it = text.begin();
    const auto cp = static_cast<char32_t>(utf8::next(it, text.end()));
    // Anything left after the first character means the text held more than one character.
    if (it != text.end()) {
        throw ArgumentError("'" + text + "' is not one character (expected one character, " +
                            "U+4E00, u+4e00 or 0x4E00)");
    }
    return cp;
}

unsigned cidOf(const std::string& text) {
    unsigned long value = 0;
    // At most five digits keeps value below 100000, so it cannot overflow. "65536" passes here and
    // is refused at the range check. A bad character clears ok, but the loop still runs to the
    // end.
    bool ok = !text.empty() && text.size() <= 5;
    for (char c : text) {
        ok = ok && c >= '0' && c <= '9';
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!ok || value > 65535) {
        throw ArgumentError("malformed CID '" + shownSafely(text) +
                            "' (expected a decimal number from 0 to 65535)");
    }
    return static_cast<unsigned>(value);
}

std::optional<std::string> notationHint(const std::string& text) {
    const bool anyDecimal =
        std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The whole text is tested as bare hex. Requiring four characters and a decimal digit keeps
    // words such as "face" from getting a hint; "597d" gives "did you mean U+597D?".
    if (text.size() < 4 || !anyDecimal || !hexCodePoint(text)) {
        return std::nullopt;
    }
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    return "did you mean U+" + upper + "?";
}

std::string formatCodePoint(char32_t cp) {
    // "U+%04lX" by hand: every record shown begins with it, and the printf
    // family costs more than the rest of a record in WebAssembly.
    static const char kDigits[] = "0123456789ABCDEF";
    char text[16];
    char* end = text + sizeof text;
    char* p = end;
    // Digits are written from the end, lowest nibble first. The loop runs while bits remain or
    // fewer than four digits are written, so 0x41 becomes "U+0041" and U+10FFFF gets six digits.
    for (std::uint32_t rest = cp; rest != 0 || end - p < 4; rest >>= 4) {
        *--p = kDigits[rest & 0xF];
    }
    *--p = '+';
    *--p = 'U';
    return std::string(p, end);
}

std::string printableForm(char32_t cp) {
    // This refuses C0 controls, DEL, C1 controls, surrogates and values past U+10FFFF; the last
    // two cannot be encoded as UTF-8.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > kMaxCodePoint) {
        return "";
    }
    std::string out;
    utf8::append(static_cast<std::uint32_t>(cp), std::back_inserter(out));
    return out;
}

std::string shownSafely(const std::string& text) {
    // Each invalid sequence becomes U+FFFD, so messages never carry broken bytes.
    return utf8::replace_invalid(text);
}

}  // namespace varnok_tooling
