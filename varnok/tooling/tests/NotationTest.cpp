// Code points and CIDs as people type them, the same in every front end.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VarnokTooling.h"

namespace tooling = varnok_tooling;
using varnok_testing::contains;

namespace {

// One row of the operand table: the text as typed, then either the inclusive first-to-last ranges
// it should read as, in order, or a fragment the thrown message must contain.
struct OperandCase {
    const char* description;
    std::string text;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    const char* error;  // part of the message, "" when text is read
};

// Text without a U+ or 0x prefix is read character by character, so "4E" gives the ranges of one
// for '4' (0x34) and 'E' (0x45). A prefix takes hexadecimal digits in either case, and ".." joins
// two prefixed code points.
const OperandCase kOperandCases[] = {
    {"a character", "辻", {{0x8FBB, 0x8FBB}}, ""},
    {"several characters", "一A", {{0x4E00, 0x4E00}, {0x41, 0x41}}, ""},
    {"a bare number is characters", "4E", {{0x34, 0x34}, {0x45, 0x45}}, ""},
    {"U+", "U+4E00", {{0x4E00, 0x4E00}}, ""},
    {"lower-case u+", "u+4e00", {{0x4E00, 0x4E00}}, ""},
    {"0x", "0x8FBB", {{0x8FBB, 0x8FBB}}, ""},
    {"the last code point", "U+10FFFF", {{0x10FFFF, 0x10FFFF}}, ""},
    {"a range", "U+4E00..U+4E0F", {{0x4E00, 0x4E0F}}, ""},
    {"a range of one", "0x41..u+41", {{0x41, 0x41}}, ""},
    {"a reversed range", "U+4E01..U+4E00", {}, "range 'U+4E01..U+4E00' ends before it starts"},
    {"beyond U+10FFFF", "U+110000", {}, "malformed code point 'U+110000'"},
    {"seven digits", "U+0010FFFF", {}, "malformed code point"},
    {"no digits", "U+", {}, "malformed code point 'U+'"},
    {"not hexadecimal", "U+XYZ", {}, "malformed code point 'U+XYZ'"},
    {"a range missing its end", "U+4E00..", {}, "malformed code point ''"},
    {"not UTF-8", "\xC0\xAF", {}, "not valid UTF-8 (byte 0xC0 at offset 0)"},
    {"empty", "", {}, "empty argument"},
};

class Operand : public testing::TestWithParam<OperandCase> {};

TEST_P(Operand, ReadsAsRangesOrNamesTheFault) {
    const OperandCase& c = GetParam();
    try {
        std::vector<std::pair<char32_t, char32_t>> ranges;
        // The ranges are copied into pairs so that the whole result, order included, compares with
        // EXPECT_EQ against the row.
        for (const tooling::CodePointRange& r : tooling::codePointRangesOf(c.text)) {
            ranges.emplace_back(r.first, r.last);
        }
        // No throw is right only for rows whose expected error is empty; the catch branch checks
        // the reverse.
        EXPECT_STREQ(c.error, "");
        EXPECT_EQ(ranges, c.ranges);
    } catch (const tooling::ArgumentError& e) {
        EXPECT_TRUE(contains(e.what(), c.error)) << e.what();
        EXPECT_NE(std::string(c.error), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Operand, testing::ValuesIn(kOperandCases),
                         varnok_testing::DescriptionName());

// codePointOf reads the same notations as the operand reader but wants exactly one code point, so
// two characters or a range throw.
TEST(Notation, OneCodePointCidsAndHints) {
    EXPECT_EQ(tooling::codePointOf("辻"), U'\u8FBB');
    EXPECT_EQ(tooling::codePointOf("u+8fbb"), U'\u8FBB');
    EXPECT_THROW(tooling::codePointOf("一二"), tooling::ArgumentError);
    EXPECT_THROW(tooling::codePointOf("U+4E00..U+4E01"), tooling::ArgumentError);
    EXPECT_EQ(tooling::cidOf("65535"), 65535u);
    // cidOf takes only decimal digits up to 65535: empty text, a sign, a stray letter, 65536 and
    // six digits all throw.
    for (const char* bad : {"", "65536", "12x", "-1", "123456"}) {
        EXPECT_THROW(tooling::cidOf(bad), tooling::ArgumentError) << bad;
    }
    // notationHint suggests U+ with upper-cased digits for some bare hexadecimal texts, and gives
    // an empty result for each text in the next loop.
    EXPECT_EQ(tooling::notationHint("597d"), "did you mean U+597D?");
    EXPECT_EQ(tooling::notationHint("20000"), "did you mean U+20000?");
    for (const char* none : {"4E", "CAFE", "110000", "好", "1234567"}) {
        EXPECT_FALSE(tooling::notationHint(none)) << none;
    }
    // At least four upper-case hexadecimal digits and no upper bound: even 0xFFFFFFFF formats.
    EXPECT_EQ(tooling::formatCodePoint(0x41), "U+0041");
    EXPECT_EQ(tooling::formatCodePoint(0x20000), "U+20000");
    EXPECT_EQ(tooling::formatCodePoint(0), "U+0000");
    EXPECT_EQ(tooling::formatCodePoint(0xFFFFFFFF), "U+FFFFFFFF");
    // A line feed and a lone surrogate both give the empty string.
    EXPECT_EQ(tooling::printableForm(0x0A), "");
    EXPECT_EQ(tooling::printableForm(0xD800), "");
}

}  // namespace
