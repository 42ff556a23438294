// UTF-8 decoding and encoding, and the U+XXXX and CID notations.
#include "Utf8.h"

#include <cstdio>

namespace varnok_cli {

namespace {

// Decodes one sequence at text[pos]. Returns the number of bytes it takes,
// or 0 when the bytes there are not well-formed UTF-8.
std::size_t decodeOne(std::string_view text, std::size_t pos, char32_t& cp) {
    // Bytes are read as unsigned char, so a lead byte above 0x7F compares as 0x80 to 0xFF instead
    // of as a negative value.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin an overlong two-byte
        // form of an ASCII character. Such a lead keeps five value bits.
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        // Leads from 0xF5 up are refused at once. 0xF4 still needs the range check below: F4 90 80
        // 80 builds 0x110000, which is refused there.
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;  // a continuation byte, or a lead byte that cannot start a valid sequence
    }
    // pos is below text.size(), so this subtraction cannot wrap. A sequence cut off by the end of
    // text is malformed.
    if (text.size() - pos < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds its low six bits. For example, E4 B8 80 gives 0x4 << 12 |
        // 0x38 << 6 | 0 = 0x4E00.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are rejected here. E0 80 80 builds 0, below the 0x800 minimum.
    // ED A0 80 builds 0xD800, a surrogate.
    if (value < minimum || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    cp = value;
    return length;
}

}  // namespace

int hexDigit(char c) {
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

// Stops at the first malformed sequence and keeps nothing decoded before it. Empty text gives an
// empty vector, not nullopt.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text, std::size_t* badOffset) {
    std::vector<char32_t> result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t length = decodeOne(text, pos, cp);
        if (length == 0) {
            if (badOffset != nullptr) {
                *badOffset = pos;
            }
            return std::nullopt;
        }
        result.push_back(cp);
        pos += length;
    }
    return result;
}

// The branch is chosen by value alone, so 0xD800 takes the three-byte branch. A value above
// 0x10FFFF falls through every branch and appends nothing.
void appendUtf8Form(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= kMaxCodePoint) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string encodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0xD800 || cp > 0xDFFF) {
        appendUtf8Form(out, cp);
    }
    return out;
}

// Each bad byte gets its own U+FFFD and the scan moves on one byte. So E4 B8 at the end of text
// becomes two replacements: E4 fails as truncated, then B8 as a lone continuation byte.
std::string sanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t length = decodeOne(text, pos, cp);
        if (length == 0) {
            // The three UTF-8 bytes of U+FFFD.
            out += "\xEF\xBF\xBD";
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

bool isCodePointNotation(std::string_view text) {
    return text.size() >= 2 && (text[0] == 'U' || text[0] == 'u') && text[1] == '+';
}

std::optional<char32_t> parseCodePointNotation(std::string_view text) {
    if (!isCodePointNotation(text)) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(2);
    // Six digits at most keep value within 0xFFFFFF, so the loop cannot overflow char32_t before
    // the U+10FFFF check.
    if (digits.empty() || digits.size() > 6) {
        return std::nullopt;
    }
    char32_t value = 0;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<char32_t>(digit);
    }
    if (value > kMaxCodePoint) {
        return std::nullopt;
    }
    return value;
}

std::string formatCodePoint(char32_t cp) {
    char buffer[16];
    // %04X pads to four digits but allows more, giving U+0041, U+4E00 and U+20000. The buffer also
    // has room for eight digits.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

std::optional<unsigned> parseCid(std::string_view text) {
    // Five digits at most keep the value within 99999. A value such as 70000 passes the digit
    // check and is refused by the 0xFFFF check below.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 0xFFFF) {
        return std::nullopt;
    }
    return value;
}

// Refuses C0 controls below 0x20, and DEL with the C1 controls (0x7F to 0x9F).
bool isPrintable(char32_t cp) {
    return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F) && !(cp >= 0xD800 && cp <= 0xDFFF) &&
           cp <= kMaxCodePoint;
}

}  // namespace varnok_cli
