// find as every front end meets it: its conditions on the default
// database, and what it refuses before it reads any.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "VarnokTooling.h"

using namespace varnok_testing;
namespace tooling = varnok_tooling;

namespace {

// find on the default database (Unicode 17.0, which has no kRSKangXi).
struct FindCase {
    // Captureless lambdas convert to this function pointer, and each one sets only the conditions
    // its case tests.
    const char* description;
    void (*conditions)(tooling::FindQuery&);
    std::vector<char32_t> among;     // code points found, among others
    std::vector<char32_t> notAmong;  // code points not found
    const char* whyNone;             // nullptr when something is found
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.description;
}

// Reading lists are counted from kHanyuPinlu, so this difference is kMandarin's index as
// readingList expects it.
constexpr int kMandarin = norvane::kMandarin - norvane::kHanyuPinlu;

// A whyNone of "" means nothing is found with no reason given. A message means find explains the
// empty result.
const FindCase kFindCases[] = {
    {"radical and residual strokes",
     [](tooling::FindQuery& q) { q.radical = 85, q.strokes = 1; },
     {0x6C38},
     {0x6C34},
     nullptr},
    {"negative residual strokes",
     [](tooling::FindQuery& q) { q.radical = 96, q.strokes = -1; },
     {0x738B},
     {0x7389},
     nullptr},
    {"conditions combine",
     [](tooling::FindQuery& q) { q.radical = 162, q.strokes = 2, q.totalStrokes = 5; },
     {0x8FBB},
     {0x8FC2},
     nullptr},
    {"a CID, any source",
     [](tooling::FindQuery& q) { q.cid = 3056, q.source = tooling::FindQuery::kAnySource; },
     {0x8FBB},
     {},
     nullptr},
    {"a reading in any tone",
     [](tooling::FindQuery& q) { q.reading = "hao", q.readingList = kMandarin; },
     {0x597D, 0x84BF, 0x53F7},
     {},
     nullptr},
    {"a reading in one tone",
     [](tooling::FindQuery& q) { q.reading = "hao3", q.readingList = kMandarin; },
     {0x597D},
     {0x84BF, 0x53F7},
     nullptr},
    {"ü typed as v", [](tooling::FindQuery& q) { q.reading = "lv4"; }, {0x7EFF}, {0x8DEF}, nullptr},
    {"a Japanese reading in lower case",
     [](tooling::FindQuery& q) { q.reading = "tsuji"; },
     {0x8FBB},
     {},
     nullptr},
    {"an exact reading",
     [](tooling::FindQuery& q) { q.reading = "TSUJI", q.exactReading = true; },
     {0x8FBB},
     {},
     nullptr},
    {"an exact reading in another case",
     [](tooling::FindQuery& q) { q.reading = "tsuji", q.exactReading = true; },
     {},
     {},
     ""},
    {"nothing found, though every field has values",
     [](tooling::FindQuery& q) { q.radical = 1, q.totalStrokes = 99; },
     {},
     {},
     ""},
    {"a source the database holds no value of",
     [](tooling::FindQuery& q) { q.radical = 1, q.source = norvane::kRSKangXi; },
     {},
     {},
     "the database holds no kRSKangXi values"},
};

// Opened once on first use and shared by every case in both tests, which only read it.
tooling::Database& defaultDatabase() {
    static tooling::Database db = tooling::openDatabase(VARNOK_DEFAULT_DATABASE);
    return db;
}

class Find : public testing::TestWithParam<FindCase> {};

TEST_P(Find, OnTheDefaultDatabase) {
    const FindCase& c = GetParam();
    tooling::FindQuery query;
    c.conditions(query);
    const tooling::FindResult result = tooling::find(defaultDatabase(), query);
    const auto& found = result.codePoints;
    for (char32_t cp : c.among) {
        EXPECT_NE(std::find(found.begin(), found.end(), cp), found.end()) << std::hex << cp;
    }
    for (char32_t cp : c.notAmong) {
        EXPECT_EQ(std::find(found.begin(), found.end(), cp), found.end()) << std::hex << cp;
    }
    // An empty result must come with a non-null whyNone, and a non-empty one with nullptr. The
    // reason text itself is then compared, with nullptr standing for "".
    EXPECT_EQ(found.empty(), c.whyNone != nullptr);
    EXPECT_EQ(result.whyNone, c.whyNone != nullptr ? c.whyNone : "");
}

INSTANTIATE_TEST_SUITE_P(Table, Find, testing::ValuesIn(kFindCases), DescriptionName());

TEST(Find, RefusesConditionsOutOfRange) {
    // Each pair is a query and a piece of the message its refusal must contain. A source of "any"
    // alone still counts as no condition. The out-of-range values lie just past each limit:
    // radicals 0 and 215, strokes 128 and -129, total strokes 0, CID 65536.
    const std::pair<void (*)(tooling::FindQuery&), const char*> refused[] = {
        {[](tooling::FindQuery&) {}, "give at least one of"},
        {[](tooling::FindQuery& q) { q.source = tooling::FindQuery::kAnySource; },
         "give at least one of"},
        {[](tooling::FindQuery& q) { q.radical = 0; }, "radical 0 is out of range (1 to 214)"},
        {[](tooling::FindQuery& q) { q.radical = 215; }, "radical 215 is out of range"},
        {[](tooling::FindQuery& q) { q.strokes = 128; }, "strokes 128 is out of range"},
        {[](tooling::FindQuery& q) { q.strokes = -129; }, "strokes -129 is out of range"},
        {[](tooling::FindQuery& q) { q.totalStrokes = 0; }, "total strokes 0 is out of range"},
        {[](tooling::FindQuery& q) { q.cid = 65536; }, "CID 65536 is out of range"},
        {[](tooling::FindQuery& q) { q.radical = 1, q.source = 6; }, "source 6"},
        {[](tooling::FindQuery& q) { q.reading = "a", q.readingList = 4; }, "reading list 4"},
        {[](tooling::FindQuery& q) { q.reading = ""; }, "the reading is empty"},
    };
    for (const auto& [conditions, message] : refused) {
        tooling::FindQuery query;
        conditions(query);
        try {
            tooling::find(defaultDatabase(), query);
            // Reached only when find accepts the query; the expected message names the case.
            ADD_FAILURE() << message;
        } catch (const tooling::ArgumentError& e) {
            EXPECT_TRUE(contains(e.what(), message)) << e.what();
        }
    }
    // "any" maps to the any-source marker, and a name that is no source is refused. A property
    // that is not a reading list is refused as one.
    EXPECT_EQ(tooling::findSourceNamed("any"), tooling::FindQuery::kAnySource);
    EXPECT_EQ(tooling::findSourceNamed("kRSZefra_Japan1_6"), norvane::kRSZefra_Japan1_6);
    EXPECT_THROW(tooling::findSourceNamed("kRSNone"), tooling::ArgumentError);
    EXPECT_THROW(tooling::readingListNamed("kDefinition"), tooling::ArgumentError);
}

}  // namespace
