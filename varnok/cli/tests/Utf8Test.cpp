// UTF-8 decoding and the U+XXXX and CID notations.
#include <gtest/gtest.h>

#include "TestNames.h"
#include "Utf8.h"

using namespace varnok_cli;

namespace {

// badOffset is the byte offset of the first bad byte and is checked only when valid is false;
// expected is checked only when it is true.
struct DecodeCase {
    const char* description;
    std::string bytes;
    std::vector<char32_t> expected;  // when valid
    bool valid;
    std::size_t badOffset;
};

// gtest calls this to print a parameter on failure, so a report shows the description instead of
// raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.description;
}

// For a bad multi-byte sequence the offset is that of its lead byte, not of the byte where
// decoding stopped. In "a\xC0\xAF" it is 1, and in the cut sequence it is 0.
const DecodeCase kDecodeCases[] = {
    {"ASCII", "Az", {'A', 'z'}, true, 0},
    {"two-byte", "\xC3\xA9", {0xE9}, true, 0},
    {"three-byte CJK", "\xE4\xB8\x80\xE8\xBE\xBB", {0x4E00, 0x8FBB}, true, 0},
    {"four-byte, plane 2", "\xF0\xA0\x80\x80", {0x20000}, true, 0},
    {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}, true, 0},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}, false, 0},
    {"overlong slash", "a\xC0\xAF", {}, false, 1},
    {"overlong three-byte", "\xE0\x80\xAF", {}, false, 0},
    {"surrogate", "\xED\xA0\x80", {}, false, 0},
    {"lone continuation byte", "ab\x80", {}, false, 2},
    {"truncated sequence at the end", "\xE4\xB8", {}, false, 0},
    {"sequence cut by ASCII",
     "\xE4"
     "a\x80",
     {},
     false,
     0},
    {"invalid byte 0xFF", "x\xFF", {}, false, 1},
    {"Latin-1 text", "caf\xE9", {}, false, 3},
    {"embedded NUL is a character", std::string("a\0b", 3), {'a', 0, 'b'}, true, 0},
};

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, DecodesOrPointsAtTheBadByte) {
    const DecodeCase& c = GetParam();
    // Starts at a value no case expects, so a failure that leaves the offset unset is caught.
    std::size_t bad = 999;
    const auto decoded = decodeUtf8(c.bytes, &bad);
    ASSERT_EQ(decoded.has_value(), c.valid) << c.description;
    if (c.valid) {
        EXPECT_EQ(*decoded, c.expected) << c.description;
    } else {
        EXPECT_EQ(bad, c.badOffset) << c.description;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decode, testing::ValuesIn(kDecodeCases), DescriptionName());

struct NotationCase {
    const char* text;
    bool valid;
    char32_t expected;
};

// Lower-case u+ is accepted. "U+0020000" is refused although its value is in range. Trailing
// spaces, signs, an 0x prefix and any non-hex character are refused too.
const NotationCase kNotationCases[] = {
    {"U+4E00", true, 0x4E00}, {"u+4e00", true, 0x4E00},
    {"U+0", true, 0},         {"U+10FFFF", true, 0x10FFFF},
    {"U+0020000", false, 0},  {"U+110000", false, 0},
    {"U+", false, 0},         {"U+4E00 ", false, 0},
    {"U+-1", false, 0},       {"U+0x41", false, 0},
    {"4E00", false, 0},       {"U4E00", false, 0},
    {"U+4E00一", false, 0},
};

TEST(Utf8, CodePointNotation) {
    for (const NotationCase& c : kNotationCases) {
        const auto cp = parseCodePointNotation(c.text);
        ASSERT_EQ(cp.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(*cp, c.expected) << c.text;
        }
    }
    // Output is padded to at least four hex digits but never cut: 0x41 gives U+0041 and 0x20000
    // gives U+20000.
    EXPECT_EQ(formatCodePoint(0x41), "U+0041");
    EXPECT_EQ(formatCodePoint(0x20000), "U+20000");
}

TEST(Utf8, CidNotation) {
    EXPECT_EQ(parseCid("0"), 0u);
    EXPECT_EQ(parseCid("1200"), 1200u);
    EXPECT_EQ(parseCid("65535"), 65535u);
    // Only plain decimal digits up to 65535 are accepted: an empty string, a sign, a space, hex or
    // a larger value is refused.
    for (const char* bad : {"", "65536", "99999", "123456", "-1", "+1", "12a", " 1", "0x10"}) {
        EXPECT_FALSE(parseCid(bad).has_value()) << bad;
    }
}

// Surrogates encode to an empty string, and so does anything past kMaxCodePoint. Every other value
// must decode back to exactly itself.
TEST(Utf8, EncodeRoundTripsEveryScalarValue) {
    for (char32_t cp = 0; cp <= kMaxCodePoint; ++cp) {
        const std::string bytes = encodeUtf8(cp);
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            ASSERT_TRUE(bytes.empty());
            continue;
        }
        const auto back = decodeUtf8(bytes);
        ASSERT_TRUE(back && back->size() == 1 && (*back)[0] == cp) << std::hex << cp;
    }
    EXPECT_TRUE(encodeUtf8(0x110000).empty());
}

// Each bad byte gets its own U+FFFD. The truncated "\xE4\xB8" becomes two replacements, while a
// complete sequence passes through unchanged.
TEST(Utf8, SanitizeReplacesEachBadByte) {
    EXPECT_EQ(sanitizeUtf8("a\xFF"
                           "b\xE4\xB8"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(sanitizeUtf8("\xE4\xB8\x80"), "\xE4\xB8\x80");
}

}  // namespace
