// Readings as people type them, against readings as the database holds
// them.
#include <gtest/gtest.h>

#include "Readings.h"
#include "TestSupport.h"

using varnok_testing::DescriptionName;
using varnok_tooling::ReadingMatch;

namespace {

// One comparison: the reading as typed, whether exact matching is asked for, a stored reading and
// whether they should match.
struct ReadingCase {
    const char* description;
    const char* typed;
    bool exact;
    const char* reading;  // as the database holds it
    bool matches;
};

// Lets gtest show a row by its description in failure output.
void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.description;
}

// Outside exact mode case is ignored and a missing tone matches any tone. A digit 1 to 4 or a mark
// selects one tone, and 5 selects the unmarked reading. v or u: stand for ü, while plain u does
// not. Exact mode compares bytes.
const ReadingCase kReadingCases[] = {
    {"no tone typed: the third tone", "hao", false, "hǎo", true},
    {"no tone typed: the first tone", "hao", false, "hāo", true},
    {"no tone typed: the fourth tone", "hao", false, "hào", true},
    {"a tone digit", "hao3", false, "hǎo", true},
    {"another tone than the digit", "hao3", false, "hào", false},
    {"a tone typed as a mark", "hǎo", false, "hǎo", true},
    {"another tone than the mark", "hǎo", false, "hāo", false},
    {"5 for the neutral tone", "zi5", false, "zi", true},
    {"5 against a marked tone", "zi5", false, "zì", false},
    {"a prefix is no match", "ha", false, "hǎo", false},
    {"a longer text is no match", "haoo", false, "hǎo", false},
    {"ü typed as v", "lv4", false, "lǜ", true},
    {"ü typed as u:", "lu:4", false, "lǜ", true},
    {"u is not ü", "lu4", false, "lǜ", false},
    {"ü decomposed", "lu\u0308", false, "lǚ", true},
    {"a tone as a combining mark", "m1", false, "m\u0304", true},
    {"a syllable without vowel", "n4", false, "ǹ", true},
    {"Japanese in lower case", "tsuji", false, "TSUJI", true},
    {"pinyin in upper case", "HAO", false, "hǎo", true},
    {"exact: the same bytes", "TSUJI", true, "TSUJI", true},
    {"exact: another case", "tsuji", true, "TSUJI", false},
    {"exact: no tone mark", "hao", true, "hǎo", false},
    {"bytes that are not UTF-8 match themselves", "a\xC3", false, "A\xC3", true},
};

class MatchReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(MatchReading, AsTyped) {
    const ReadingCase& c = GetParam();
    // The matcher is built from the typed text and the exact flag, then called on the stored
    // reading; its result must equal the row's expectation.
    EXPECT_EQ(ReadingMatch(c.typed, c.exact)(c.reading), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchReading, testing::ValuesIn(kReadingCases), DescriptionName());

}  // namespace
