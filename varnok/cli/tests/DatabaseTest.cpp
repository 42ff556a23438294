// Opening --db files, and the summary walk over binary database images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Database.h"
#include "Platform.h"

using namespace varnok_cli;

namespace {

// Each int is narrowed to unsigned char, so hex values and character literals such as 'I' can
// share one initializer list; a value above 255 would wrap.
std::vector<unsigned char> bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) {
        out.push_back(static_cast<unsigned char>(v));
    }
    return out;
}

// Lays out an image's start: the magic, one byte-order flag, then the caller's bytes. Flag 0 reads
// the numbers that follow little-endian and flag 1 big-endian, as the big image below shows.
std::vector<unsigned char> header(int flag, std::vector<unsigned char> rest) {
    std::vector<unsigned char> out(kBinaryMagic, kBinaryMagic + kBinaryMagicLength);
    out.push_back(static_cast<unsigned char>(flag));
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The one-character database: U+4E00 with two radical-stroke values, one
// CID entry, the kun reading ICHI and a HanYu position.
const std::vector<unsigned char> kOneCharacterBlock = bytes(
    {0x00, 0x4E, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,  // head
     0x01, 0x23, 0x02, 0x01, 0x01, 0x00, 0x01, 0x00, 0x64, 0x04, 0x01, 0x01, 0x00,        // record
     0x00, 0x01, 0x00, 0x00, 0x04, 'I',  'C',  'H',  'I',  // readings
     0x01, 0x01, 0x00, 0x01, 0x00});                       // HanYu

}  // namespace

// A header that promises no blocks is a whole database: the version pair is still read and the
// block list stays empty.
TEST(DatabaseSummary, EmptyDatabase) {
    std::string error;
    const auto summary = summarizeBinaryImage(header(0, bytes({1, 0, 4, 0, 0, 0})), error);
    ASSERT_TRUE(summary) << error;
    EXPECT_EQ(summary->versionFirst, 1);
    EXPECT_EQ(summary->versionSecond, 4);
    EXPECT_TRUE(summary->blocks.empty());
}

TEST(DatabaseSummary, OneCharacterInEitherByteOrder) {
    std::vector<unsigned char> little = header(0, bytes({1, 0, 4, 0, 1, 0}));
    little.insert(little.end(), kOneCharacterBlock.begin(), kOneCharacterBlock.end());
    // Guards the hand-typed block table: a byte dropped or added there fails here, before any
    // summary check.
    ASSERT_EQ(little.size(), 67u);

    // The same database with every multi-byte number big-endian.
    std::vector<unsigned char> big = header(1, bytes({0, 1, 0, 4, 0, 1}));
    const std::vector<unsigned char> bigBlock =
        bytes({0x00, 0x00, 0x4E, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01,
               0x01, 0x23, 0x02, 0x01, 0x01, 0x00, 0x01, 0x00, 0x04, 0x64, 0x01, 0x01, 0x00, 0x00,
               0x01, 0x00, 0x00, 0x04, 'I',  'C',  'H',  'I',  0x01, 0x00, 0x01, 0x01, 0x00});
    big.insert(big.end(), bigBlock.begin(), bigBlock.end());

    // Both images must give identical summaries, so each field below is read correctly in either
    // byte order.
    for (const auto& image : {little, big}) {
        std::string error;
        const auto summary = summarizeBinaryImage(image, error);
        ASSERT_TRUE(summary) << error;
        EXPECT_EQ(summary->versionFirst, 1);
        EXPECT_EQ(summary->versionSecond, 4);
        ASSERT_EQ(summary->blocks.size(), 1u);
        EXPECT_EQ(summary->blocks[0].first, 0x4E00);
        EXPECT_EQ(summary->blocks[0].last, 0x4E00);
        EXPECT_EQ(summary->records, 1u);
        EXPECT_EQ(summary->radicalStrokeEntries, 2u);
        EXPECT_EQ(summary->cidEntries, 1u);
        EXPECT_EQ(summary->readings[1], 1u);
        EXPECT_EQ(summary->positionsWithData, 1u);
    }
}

// Every proper prefix of a valid image, from zero bytes up to one byte short, must be refused with
// a message rather than summarized as a smaller database.
TEST(DatabaseSummary, EveryCutIsReportedNotOverrun) {
    std::vector<unsigned char> image = header(0, bytes({1, 0, 4, 0, 1, 0}));
    image.insert(image.end(), kOneCharacterBlock.begin(), kOneCharacterBlock.end());
    for (std::size_t size = 0; size < image.size(); ++size) {
        const std::vector<unsigned char> cut(image.begin(), image.begin() + size);
        std::string error;
        EXPECT_FALSE(summarizeBinaryImage(cut, error)) << size;
        EXPECT_FALSE(error.empty());
    }
}

// The count alone must not drive work or allocation: the walk stops at the first block that is not
// there. Blocks are numbered from 1 in the message.
TEST(DatabaseSummary, HugeCountsInATinyImageFailQuickly) {
    // 65,535 blocks promised, none present.
    std::string error;
    EXPECT_FALSE(summarizeBinaryImage(header(0, bytes({1, 0, 4, 0, 0xFF, 0xFF})), error));
    EXPECT_EQ(error, "ends inside block 1");
}

// Both failures throw DatabaseError with a message naming the cause, and neither leaves the handle
// valid.
TEST(OpenDatabase, MissingFileAndDirectoryAreClearErrors) {
    norvane::VarnokMgr mgr;
    try {
        openDatabase(mgr, "/nonexistent/varnok.bin");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "cannot open the database /nonexistent/varnok.bin: no such file");
    }
    const std::string dir = std::filesystem::temp_directory_path().string();
    try {
        openDatabase(mgr, dir);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("is a directory"), std::string::npos);
    }
    EXPECT_FALSE(mgr.IsValid());
}

// The second file lacks the magic's last character and its NUL, so a prefix of the magic is not
// enough to count as binary.
TEST(OpenDatabase, MagicDecidesTheForm) {
    TempFile binary(".bin");
    TempFile text(".txt");
    std::ofstream(binary.path(), std::ios::binary) << "zefra varnok binary" << '\0';
    std::ofstream(text.path(), std::ios::binary) << "zefra varnok binar";
    EXPECT_TRUE(isBinaryDatabase(binary.path()));
    EXPECT_FALSE(isBinaryDatabase(text.path()));
}

// The path is found from the executable's folder: from /opt/varnok/bin it goes up one level and
// then into share/varnok.
TEST(OpenDatabase, DefaultDatabaseIsBesideTheExecutable) {
    const std::string path = defaultDatabasePath("/opt/varnok/bin/varnok-cli");
    // Compared as paths: Windows spells the separators "\\".
    EXPECT_TRUE(std::filesystem::path(path) ==
                std::filesystem::path("/opt/varnok/share/varnok/unihan-17.0.bin"))
        << path;
}
