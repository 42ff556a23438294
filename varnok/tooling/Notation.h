// Code points and CIDs as people type them, and as every front end shows
// them: a character as itself (UTF-8), a code point as U+4E00, u+4e00 or
// 0x4E00, a range as U+4E00..U+4E0F, a CID as a decimal number. A bare
// 4E00 is four characters, 4, E, 0 and 0.
#ifndef VARNOK_TOOLING_NOTATION_H
#define VARNOK_TOOLING_NOTATION_H

#include <optional>
#include <string>
#include <vector>

namespace varnok_tooling {

// first <= last, both at most U+10FFFF.
struct CodePointRange {
    char32_t first = 0;
    char32_t last = 0;
};

// True when text begins with U+, u+, 0x or 0X: it means a code point or a
// range, well formed or not.
bool isCodePointNotation(const std::string& text);

// A code point or a range in notation ("U+4E00", "U+4E00..U+4E0F"); one
// code point gives first == last. Throws ArgumentError.
CodePointRange codePointRangeOf(const std::string& text);

// What an operand names: one range for notation, else one single-point
// range for each character of the UTF-8 text. Throws ArgumentError for a
// malformed notation, text that is not UTF-8, or an empty text.
std::vector<CodePointRange> codePointRangesOf(const std::string& text);

// Exactly one code point: a single character, or one code point in
// notation. Throws ArgumentError.
char32_t codePointOf(const std::string& text);

// A CID, 0 to 65535, in decimal. Throws ArgumentError.
unsigned cidOf(const std::string& text);

// "did you mean U+597D?" for a bare hexadecimal number of four to six
// digits (at least one of them decimal) that names a code point, which is
// probably what was meant; empty for anything else.
std::optional<std::string> notationHint(const std::string& text);

// "U+" and at least four uppercase hexadecimal digits.
std::string formatCodePoint(char32_t cp);

// The character itself in UTF-8 when a terminal can show it (no control
// character, surrogate or value beyond U+10FFFF), else "".
std::string printableForm(char32_t cp);

// text with every byte that is not part of well-formed UTF-8 as U+FFFD, so
// that it may be shown in a message.
std::string shownSafely(const std::string& text);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_NOTATION_H
