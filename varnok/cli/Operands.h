// What the user types for code points and CIDs: a character as itself, a
// code point as U+4E00, u+4e00 or 0x4E00, a range U+4E00..U+4E0F, a CID as
// a decimal number. A bare 4E00 is four characters, 4, E, 0 and 0.
#ifndef VARNOK_CLI_OPERANDS_H
#define VARNOK_CLI_OPERANDS_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnok_cli {

// A malformed operand; what() says what was expected.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The code points an operand names: one for a code point, each of a range,
// each character of any other text. Throws UsageError.
std::vector<char32_t> codePointsOf(const std::string& text);

// A range (or a single code point) as two bounds. Throws UsageError.
std::pair<char32_t, char32_t> codePointRange(const std::string& text);

// A CID, 0 to 65535. Throws UsageError.
unsigned cidOf(const std::string& text);

// The character itself in UTF-8 when a terminal can show it (no control
// character, surrogate or value beyond U+10FFFF), else "".
std::string printableForm(char32_t cp);

// text with every byte that is not part of well-formed UTF-8 as U+FFFD, so
// that it may be shown in a message.
std::string shownSafely(const std::string& text);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_OPERANDS_H
