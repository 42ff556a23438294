/*
 * Checks that DecodeUtf8 turns well-formed UTF-8 into UTF-16 code units and keeps each byte of a
 * malformed sequence as one unit of the same value, and that EncodeUtf8 gives valid text back.
 */
#include <gtest/gtest.h>

#include "Platform.h"

namespace wexo {
namespace {

struct Utf8Case {
    const char* description;
    std::string bytes;
    std::wstring units;
};

// A four-byte character becomes two units: U+1F600 minus 0x10000 is 0xF600, high unit 0xD800+0x3D,
// low unit 0xDC00+0x200.
const Utf8Case kDecodeCases[] = {
    {"ASCII", "-l", L"-l"},
    {"two bytes",
     "\xC4\xAD"
     "h",
     {wchar_t(0x12D), L'h'}},
    {"three bytes", "\xE2\x82\xAC", {wchar_t(0x20AC)}},
    {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", {wchar_t(0xD83D), wchar_t(0xDE00)}},
    {"invalid byte keeps its value",
     "a\xFF"
     "b",
     {L'a', wchar_t(0xFF), L'b'}},
    {"stray continuation byte", "\x80", {wchar_t(0x80)}},
    {"overlong form", "\xC0\xAF", {wchar_t(0xC0), wchar_t(0xAF)}},
    {"overlong three-byte form", "\xE0\x80\xAF", {wchar_t(0xE0), wchar_t(0x80), wchar_t(0xAF)}},
    {"truncated sequence", "\xE2\x82", {wchar_t(0xE2), wchar_t(0x82)}},
    {"encoded surrogate", "\xED\xA0\x80", {wchar_t(0xED), wchar_t(0xA0), wchar_t(0x80)}},
    {"beyond U+10FFFF",
     "\xF4\x90\x80\x80",
     {wchar_t(0xF4), wchar_t(0x90), wchar_t(0x80), wchar_t(0x80)}},
};

TEST(Utf8, DecodesToUtf16CodeUnits) {
    for (const Utf8Case& c : kDecodeCases) {
        // Names the failing case in the loop's report.
        SCOPED_TRACE(c.description);
        EXPECT_TRUE(DecodeUtf8(c.bytes) == c.units);
    }
}

TEST(Utf8, EncodesValidTextBack) {
    for (const char* text : {"plain", "\xC4\xAD", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
        EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text);
    }
    // A lone surrogate encodes to three bytes that the decode table keeps as three separate units,
    // so it does not round-trip.
    EXPECT_EQ(EncodeUtf8(std::wstring{wchar_t(0xD800)}), "\xED\xA0\x80");
}

}  // namespace
}  // namespace wexo
