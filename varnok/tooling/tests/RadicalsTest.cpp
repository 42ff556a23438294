// Radicals as people type them, and the table they come from.
#include <gtest/gtest.h>

#include "Radicals.h"
#include "TestSupport.h"
#include "VarnokTooling.h"

using namespace varnok_testing;
namespace tooling = varnok_tooling;

namespace {

// One typed radical: the text and either the number it should give, or 0 and a fragment of the
// message when the text is refused.
struct TypedRadical {
    const char* description;
    const char* text;
    int number;         // 0 when refused
    const char* error;  // part of the message when refused
};

// gtest finds this overload and shows each row by its description in failure output.
void PrintTo(const TypedRadical& c, std::ostream* os) {
    *os << c.description;
}

// A number, a number with an apostrophe, or exactly one radical or ideograph form is read, so all
// six spellings of 162 give 162. 氵, a doubled character, a sign, a lone apostrophe and empty text
// name no radical.
const TypedRadical kTypedRadicals[] = {
    {"a number", "162", 162, ""},
    {"the simplified form's number", "162'", 162, ""},
    {"the Kangxi radical", "⾡", 162, ""},
    {"the unified ideograph", "辵", 162, ""},
    {"the simplified radical", "⻌", 162, ""},
    {"the simplified ideograph", "辶", 162, ""},
    {"water", "水", 85, ""},
    {"the last radical", "214", 214, ""},
    {"radical 0", "0", 0, "radical 0 is out of range (1 to 214)"},
    {"beyond 214", "215", 0, "radical 215 is out of range"},
    {"a number beyond any integer", "99999999999999999999", 0, "out of range"},
    {"a character that is no radical", "氵", 0, "'氵' names no radical"},
    {"two radicals", "水水", 0, "names no radical"},
    {"a sign", "-1", 0, "names no radical"},
    {"an apostrophe alone", "'", 0, "names no radical"},
    {"nothing", "", 0, "names no radical"},
    {"bytes that are not UTF-8", "\xE6\xB0", 0, "not valid UTF-8"},
};

class ParseRadical : public testing::TestWithParam<TypedRadical> {};

TEST_P(ParseRadical, GivesTheNumberOrNamesTheFault) {
    const TypedRadical& c = GetParam();
    try {
        // A refused text must throw rather than return; a row with an error fragment fails if a
        // number comes back.
        EXPECT_EQ(tooling::parseRadical(c.text), c.number);
        EXPECT_STREQ(c.error, "");
    } catch (const tooling::ArgumentError& e) {
        // A throw is only right for rows whose expected number is 0.
        EXPECT_EQ(c.number, 0);
        EXPECT_TRUE(contains(e.what(), c.error)) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseRadical, testing::ValuesIn(kTypedRadicals), DescriptionName());

// Radical n is U+2F00 + n - 1 in the Kangxi Radicals block, and every form
// of the table leads back to its number.
TEST(Radicals, EveryNumberHasItsKangxiFormFirstAndEveryFormLeadsBack) {
    // For n = 162 the first form must be 0x2F00 + 161 = U+2FA1, ⾡, the same character that
    // radicalText(162) shows below.
    for (int n = 1; n <= tooling::kRadicalCount; ++n) {
        const std::vector<tooling::RadicalForm> forms = tooling::radicalForms(n);
        ASSERT_FALSE(forms.empty()) << n;
        EXPECT_EQ(forms.front().radical, static_cast<char32_t>(0x2F00 + n - 1)) << n;
        EXPECT_FALSE(forms.front().simplified) << n;
        // Both the radical character and the ideograph of each form must map back to n through
        // radicalOfCharacter.
        for (const tooling::RadicalForm& form : forms) {
            EXPECT_EQ(tooling::radicalOfCharacter(form.radical), n) << n;
            EXPECT_EQ(tooling::radicalOfCharacter(form.ideograph), n) << n;
        }
    }
    // Numbers outside 1 to 214 have no forms, and radicalText falls back to the bare number for
    // them.
    EXPECT_TRUE(tooling::radicalForms(0).empty());
    EXPECT_TRUE(tooling::radicalForms(215).empty());
    EXPECT_EQ(tooling::radicalText(162), "162 ⾡ (辵)");
    EXPECT_EQ(tooling::radicalText(255), "255");
}

}  // namespace
