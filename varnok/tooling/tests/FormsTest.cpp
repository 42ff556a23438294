// The readable, CSV and JSON forms: whatever a stored reading holds, each
// form keeps its structure (one line per field, one row per record, a JSON
// document that parses back to the reading).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VarnokTooling.h"

using namespace varnok_testing;
namespace tooling = varnok_tooling;

namespace {

struct ReadingCase {
    const char* description;
    std::string reading;   // as stored
    const char* readable;  // the kMandarin line's value
    const char* csvCell;   // the kMandarin cell
    const char* json;      // the reading as JSON reads it back
};

void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.description;
}

const ReadingCase kReadingCases[] = {
    {"plain", "hǎo", "hǎo", "hǎo", "hǎo"},
    {"a newline", "a\nb", "a\\nb", "\"a\nb\"", "a\nb"},
    {"a tab", "a\tb", "a\\tb", "\"a\tb\"", "a\tb"},
    {"a carriage return", "a\rb", "a\\rb", "\"a\rb\"", "a\rb"},
    {"a comma", "a,b", "a,b", "\"a,b\"", "a,b"},
    {"a quote", "a\"b", "a\"b", "\"a\"\"b\"", "a\"b"},
    {"a backslash", "a\\b", "a\\\\b", "a\\b", "a\\b"},
    {"a control character",
     std::string("a\x01"
                 "b"),
     "a\\u{1}b",
     "\"a\x01"
     "b\"",
     "a\x01"
     "b"},
    {"a C1 control character",
     "a\xC2\x85"
     "b",
     "a\\u{85}b",
     "\"a\xC2\x85"
     "b\"",
     "a\xC2\x85"
     "b"},
    {"bytes that are not UTF-8",
     "a\xFF"
     "b",
     "a\xEF\xBF\xBD"
     "b",
     "a\xEF\xBF\xBD"
     "b",
     "a\xEF\xBF\xBD"
     "b"},
};

class StoredReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(StoredReading, KeepsEveryFormWhole) {
    const ReadingCase& c = GetParam();
    tooling::CharacterData data;
    data.codePoint = 0x4E00;
    data.found = true;
    data.readings[3] = {c.reading};

    EXPECT_EQ(tooling::readableForm(data),
              std::string("U+4E00 一\n  kMandarin          ") + c.readable + "\n");
    const std::string row = tooling::csvRow(data);
    EXPECT_EQ(row, std::string("U+4E00,一,true,,,,,,,,,,,") + c.csvCell + ",\n");
    const nlohmann::json parsed = nlohmann::json::parse(tooling::toJson(data).dump());
    EXPECT_EQ(parsed["readings"]["kMandarin"][0], c.json);
    EXPECT_EQ(tooling::toJson(data).dump().find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredReading, testing::ValuesIn(kReadingCases), DescriptionName());

TEST(Forms, CountsSayWhatTheyCount) {
    tooling::DatabaseCounts counts;
    counts.hanYuPositions = 55820;
    EXPECT_TRUE(contains(tooling::formatCounts(counts), "characters in HanYu   55,820\n"));
}

}  // namespace
