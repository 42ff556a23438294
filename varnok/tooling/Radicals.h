// The 214 radicals of kRSUnicode as characters, after Unicode's table of
// radicals (RadicalTable.inc): radical 162 is ⾡ in the Kangxi Radicals
// block and 辵 as a unified ideograph; its simplified form, which Unicode
// numbers 162', is ⻌ (辶). The database keeps radical numbers only, so a
// simplified form stands for its radical's number.
#ifndef VARNOK_TOOLING_RADICALS_H
#define VARNOK_TOOLING_RADICALS_H

#include <string>
#include <vector>

namespace varnok_tooling {

constexpr int kRadicalCount = 214;

// One form of a radical.
struct RadicalForm {
    int number = 0;
    bool simplified = false;  // a simplified form, "162'" in Unicode's table
    char32_t radical = 0;     // ⾡ (Kangxi Radicals), or ⻌ (CJK Radicals Supplement)
    char32_t ideograph = 0;   // the unified ideograph of the radical alone: 辵, or 辶
};

// The forms of radical number: the Kangxi form first, then its simplified
// forms if any. Empty for a number outside 1 to 214.
std::vector<RadicalForm> radicalForms(int number);

// The radical number a character stands for, in any of its forms (⾡, 辵,
// ⻌ or 辶 for 162); 0 for any other character.
int radicalOfCharacter(char32_t character);

// "162 ⾡ (辵)": the number with the Kangxi radical and its ideograph, as
// the readable form shows it. The number alone outside 1 to 214.
std::string radicalText(int number);

// A radical as people type it: its number ("162", or "162'" for the
// simplified form, which has the same number), or one character that
// radicalOfCharacter knows. Throws ArgumentError naming what it refused.
int parseRadical(const std::string& text);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_RADICALS_H
