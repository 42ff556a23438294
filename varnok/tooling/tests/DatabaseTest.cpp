// Opening and writing databases as every front end meets them:
// images in memory, each kind of failure as its own type, and the safe
// writer's refusals.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VarnokTooling.h"

using namespace varnok_testing;
namespace tooling = varnok_tooling;

namespace {

// One row of the image table: the bytes to open, and the exact message the DataError must carry
// when they are refused.
struct ImageCase {
    const char* description;
    std::string image;
    const char* error;  // "" when the image loads
};

// Found by argument-dependent lookup, so that a failing case is printed by its description instead
// of by the bytes of its image.
void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.description;
}

// One character whose reading set holds one reading.
std::string withReading(const std::string& reading) {
    // A single block for U+4E00 alone, whose one reading set holds the given reading. The unclean
    // cases put the bad byte at different places in the reading yet share one message, so the
    // offset names where the reading starts, not the bad byte.
    return ImageBuilder()
        .header(1)
        .blockHead(0x4E00, 0x4E00, 1, 1, 1)
        .record()
        .readingSet(reading)
        .position()
        .image();
}

// Two characters whose second dictionary position is cut after two bytes.
std::string withCutPosition(std::uint8_t firstVolume) {
    // A volume of 1 makes the first position sound, so the check reaches the cut and reports
    // offset 65. A volume of 9 lies outside 1 to 8, so it fails first at offset 60. This shows the
    // first position is checked before the cut in the second is found.
    return ImageBuilder()
        .header(1)
        .blockHead(0x4E00, 0x4E01, 2, 2, 2)
        .record()
        .record()
        .readingSet()
        .readingSet()
        .position(firstVolume)
        .bytes({1, 0})
        .image();
}

// Shared by every case that withReading builds, because the reading always stands at the same
// offset in those images.
constexpr const char* kUncleanReading =
    "the binary database mem is damaged at offset 46: a reading is not UTF-8 text without "
    "control characters";

// Both byte orders load. The failing rows pin down each message in full, offsets included.
const ImageCase kImageCases[] = {
    {"two blocks", ImageBuilder().header(2).block(0x4E00, 2).block(0x4E10, 1).image(), ""},
    {"big-endian", ImageBuilder(true).header(1).block(0x20000, 3).image(), ""},
    // Page 40 read in the other byte order would be 10240, beyond any page.
    {"big-endian, a dictionary page of two bytes",
     ImageBuilder(true)
         .header(1)
         .blockHead(0x20000, 0x20000, 1, 1, 1)
         .record()
         .readingSet()
         .position(1, 40)
         .image(),
     ""},
    {"no magic", "zefra varnok binar", "not a varnok database or Unihan text: mem"},
    {"cut in a record", ImageBuilder().header(1).blockHead(1, 1, 1, 1, 1).bytes({1, 1}).image(),
     "the binary database mem is damaged at offset 40: the image ends inside a character record"},
    {"readings of ASCII, tone marks, kana and a plane 2 ideograph",
     withReading("shu\u01D0\u30B7\U00020000"), ""},
    {"a reading holding a space", withReading("a b"), kUncleanReading},
    {"a reading holding DEL", withReading("a\x7F"), kUncleanReading},
    {"a reading holding a C1 control", withReading("a\xC2\x85"), kUncleanReading},
    {"a reading with an overlong sequence", withReading("\xC0\xAF"), kUncleanReading},
    {"a reading with a surrogate", withReading("\xED\xA0\x80"), kUncleanReading},
    {"a reading with a sequence cut by ASCII", withReading("\xE6\xB0!"), kUncleanReading},
    {"a reading beyond U+10FFFF", withReading("\xF4\x90\x80\x80"), kUncleanReading},
    {"a reading with a lone continuation byte", withReading("a\x80"), kUncleanReading},
    {"cut in a dictionary position", withCutPosition(1),
     "the binary database mem is damaged at offset 65: the image ends inside a dictionary "
     "position"},
    {"a bad dictionary position before a cut one", withCutPosition(9),
     "the binary database mem is damaged at offset 60: a dictionary position holds values no "
     "kHanYu value gives"},
};

class OpenImage : public testing::TestWithParam<ImageCase> {};

// A load that should have failed trips the STREQ against the expected message. A failure thrown as
// any type other than DataError leaves the test uncaught and fails it.
TEST_P(OpenImage, LoadsOrNamesTheFault) {
    const ImageCase& c = GetParam();
    try {
        tooling::Database db = tooling::openDatabaseImage(c.image.data(), c.image.size(), "mem");
        EXPECT_STREQ(c.error, "");
        EXPECT_TRUE(db.binary);
        EXPECT_EQ(db.path, "mem");
        // The images built here give each code point a record, so the two counts match.
        EXPECT_EQ(db.counts.codePoints, db.counts.records);
        // Every image in the table that loads must answer 1 for the first kRSUnicode value of its
        // block's first code point.
        EXPECT_EQ(db.mgr.radix(static_cast<int>(db.blocks.front().first), norvane::kRSUnicode, 0),
                  1);
    } catch (const tooling::DataError& e) {
        EXPECT_STREQ(e.what(), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OpenImage, testing::ValuesIn(kImageCases), DescriptionName());

// A missing path and a directory are file failures. A readable file that is neither kind of
// database is a data failure. A Unihan line with a 300-byte reading is a limit failure. A code
// point past U+10FFFF is an argument failure.
TEST(Tooling, EachKindOfFailureHasItsOwnType) {
    TempDir dir;
    writeFile(dir.file("passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    EXPECT_THROW(tooling::openDatabase(dir.file("missing.bin")), tooling::FileError);
    EXPECT_THROW(tooling::openDatabase(dir.path().string()), tooling::FileError);
    EXPECT_THROW(tooling::openDatabase(dir.file("passwd")), tooling::DataError);
    writeFile(dir.file("long.txt"), "U+4E00\tkMandarin\t" + std::string(300, 'a') + "\n");
    EXPECT_THROW(tooling::openDatabase(dir.file("long.txt")), tooling::LimitError);
    EXPECT_THROW(tooling::codePointRangesOf("U+110000"), tooling::ArgumentError);
    // The base type also reports the kind. If no exception is thrown here, the catch is skipped,
    // and the check at the first openDatabase call already covers that.
    try {
        tooling::openDatabase(dir.file("missing.bin"));
    } catch (const tooling::ToolingError& e) {
        EXPECT_EQ(e.kind(), tooling::ErrorKind::kFile);
    }
}

TEST(Tooling, WriterRefusesAnInputAndLeavesNoPartialFile) {
    TempDir dir;
    const std::string image = ImageBuilder().header(1).block(0x4E00, 1).image();
    tooling::Database db = tooling::openDatabaseImage(image.data(), image.size(), "mem");
    const std::string target = dir.file("db.bin");
    tooling::writeDatabaseFile(db.mgr, target, true);
    EXPECT_EQ(readFile(target), image);
    // Naming the target among the inputs is refused before anything is written.
    EXPECT_THROW(tooling::writeDatabaseFile(db.mgr, target, false, {target}),
                 tooling::ArgumentError);
    EXPECT_THROW(tooling::writeDatabaseFile(db.mgr, dir.file("no/db.bin"), true),
                 tooling::FileError);
    // After both refusals the directory holds only the first file, unchanged, so no partial or
    // temporary file was left behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"db.bin"});
    EXPECT_EQ(readFile(target), image);
}

TEST(Tooling, ARecordLookedUpIntoAUsedOneHoldsNothingOfTheLast) {
    tooling::Database db = tooling::openDatabase(VARNOK_DEFAULT_DATABASE);
    tooling::CharacterData reused;
    // 一 has a value of every kind, U+2A6D0 few and A none; 辻 two glyphs.
    for (const char32_t cp : {U'\u4E00', U'\U0002A6D0', U'A', U'\u8FBB', U'\u4E00'}) {
        tooling::lookUpCharacter(db.mgr, cp, reused);
        EXPECT_EQ(tooling::toJson(reused), tooling::toJson(tooling::lookUpCharacter(db.mgr, cp)))
            << static_cast<std::uint32_t>(cp);
    }
}

}  // namespace
