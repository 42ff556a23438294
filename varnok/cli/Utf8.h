// UTF-8 decoding and encoding, and the textual forms of code points and CIDs
// that the command line accepts.
#ifndef VARNOK_CLI_UTF8_H
#define VARNOK_CLI_UTF8_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnok_cli {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Decodes the whole of text as strict UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF, no truncated sequence. On failure
// returns nullopt and, if badOffset is given, stores the offset of the first
// byte that does not belong to a well-formed sequence.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text,
                                                std::size_t* badOffset = nullptr);

// The UTF-8 form of cp; empty for a surrogate or a value above U+10FFFF.
std::string encodeUtf8(char32_t cp);

// Appends the UTF-8 byte pattern of cp, a surrogate included (which the
// strict decoder then refuses); nothing for a value above U+10FFFF.
void appendUtf8Form(std::string& out, char32_t cp);

// Replaces every byte of text that is not part of well-formed UTF-8 with
// U+FFFD, so that the result may go where valid UTF-8 is required (JSON).
std::string sanitizeUtf8(std::string_view text);

// True for text written in the U+XXXX notation (or u+xxxx), well formed or not:
// such an argument names a code point rather than the characters "U", "+"...
bool isCodePointNotation(std::string_view text);

// "U+" followed by one to six hexadecimal digits whose value is at most
// U+10FFFF, and nothing else; nullopt for anything else.
std::optional<char32_t> parseCodePointNotation(std::string_view text);

// Value of a hexadecimal digit (either case), or -1 for any other byte.
int hexDigit(char c);

// "U+" and the code point in uppercase hexadecimal, at least four digits.
std::string formatCodePoint(char32_t cp);

// A CID: one to five decimal digits with a value of at most 65535.
std::optional<unsigned> parseCid(std::string_view text);

// True when cp can be shown as itself on a terminal: not a control
// character, not a surrogate and within the Unicode range.
bool isPrintable(char32_t cp);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_UTF8_H
