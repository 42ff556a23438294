// The binary writer and the text listing, on databases built directly.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "BinaryTestSupport.h"
#include "BlockBuilder.h"
#include "VarnokData.h"

using norvane_private::CidValue;
using norvane_private::RadStrokeValue;
using norvane_private::VarnokData;
using varnok_test::BlockBuilder;
using varnok_test::TempDir;

namespace {

// Shorthand for cidEntry, in the order id, radical, form strokes, residual.
CidValue cid(std::uint16_t id, std::uint8_t radical, std::uint8_t form, std::uint8_t residual) {
    return varnok_test::cidEntry(id, radical, form, residual);
}

// The one-character example database (see exampleImage()).
void buildExample(VarnokData& data) {
    // Builds in memory the data the example image holds, so writing it must give exampleImage byte
    // for byte.
    data.blocks.push_back(BlockBuilder(0x4E00, 0x4E00)
                              .record(1, 0x23, {{1, 0}, {1, 0}}, {cid(1124, 1, 1, 0)})
                              .readingSet({{}, {"ICHI"}, {}, {}})
                              .hanYu(1, 1, 1, 0)
                              .build());
}

// A failed write is counted by EXPECT_EQ, yet the file is still read, so the caller's comparison
// fails too.
std::string writeToString(const VarnokData& data, int binary) {
    TempDir dir;
    const std::string path = dir.file("out");
    EXPECT_EQ(data.write(path.c_str(), binary), 0);
    // The listing is a text file: read with its line ends as "\n" it is the
    // same text on every platform, whatever the platform's line end.
    return binary == 0 ? varnok_testing::readText(path) : varnok_test::readFile(path);
}

}  // namespace

TEST(BinaryWriter, EmptyDatabaseIsTheBareHeader) {
    VarnokData data;
    // Magic, flag 0, version 1 and 4, no blocks.
    const std::string expected("zefra varnok binary\0\1\0\4\0\0\0", 26);
    // The 26 bytes are the 19 magic bytes, the flag byte, the two-byte version fields 1 and 4, and
    // a two-byte block count of 0, each little-endian.
    EXPECT_EQ(writeToString(data, 1), expected);
    // With no blocks the listing has no lines, so the text form is an empty file.
    EXPECT_EQ(writeToString(data, 0), "");
}

TEST(BinaryWriter, OneCharacterExampleByteForByte) {
    VarnokData data;
    buildExample(data);
    EXPECT_EQ(writeToString(data, 1), varnok_test::exampleImage().image());
    // Any non-zero form selects the binary file.
    EXPECT_EQ(writeToString(data, 7), varnok_test::exampleImage().image());
}

TEST(BinaryWriter, OneCharacterExampleListing) {
    VarnokData data;
    buildExample(data);
    // Each source gets its own line. CID entries appear as C+id+radical.form.residual with a
    // trailing blank. The HanYu position 1, 1, 1, 0 is listed as volume and page, a dot, then
    // position and virtual flag: 11.10.
    EXPECT_EQ(writeToString(data, 0),
              "U+4e00\tkRSUnicode\t1.0\n"
              "U+4e00\tkRSKangXi\t1.0\n"
              "U+4e00\tkRSZefra_Japan1_6\tC+1124+1.1.0 \n"
              "U+4e00\tkTotalStrokes\t1\n"
              "U+4e00\tkJapaneseKun\tICHI\n"
              "U+4e00\tkRHanYu\t11.10\n");
}

TEST(BinaryWriter, ListingLinesOfOneRecord) {
    struct Case {
        const char* description;
        std::uint8_t totalStrokes;
        std::uint8_t flags;
        std::vector<RadStrokeValue> radStrokes;
        std::vector<CidValue> cids;
        const char* expected;
    };
    // Flag bits name the pairs' sources in order: bit 0 kRSUnicode, 1 kRSKangXi, 2 kRSKanWa, 4
    // kRSJapanese, 5 the CID list, 7 a second kRSUnicode value. With 0x85, 9.1 and 7.3 share the
    // kRSUnicode line and 8.2 goes to kRSKanWa. Total strokes 0 give no kTotalStrokes line.
    const Case cases[] = {
        {"two kRSUnicode values share one line",
         0,
         0x81,
         {{1, 0}, {2, 3}},
         {},
         "U+3400\tkRSUnicode\t1.0 2.3\n"},
        {"second kRSUnicode value after another source",
         12,
         0x85,
         {{9, 1}, {8, 2}, {7, 3}},
         {},
         "U+3400\tkRSUnicode\t9.1 7.3\nU+3400\tkRSKanWa\t8.2\nU+3400\tkTotalStrokes\t12\n"},
        {"entries follow the set bits",
         0,
         0x12,
         {{75, 4}, {120, 255}},
         {},
         "U+3400\tkRSKangXi\t75.4\nU+3400\tkRSJapanese\t120.255\n"},
        {"three CIDs are C, V, V, each ending in a blank",
         0,
         0x20,
         {},
         {cid(1124, 7, 2, 4), cid(656, 1, 1, 0), cid(65535, 255, 0, 0)},
         "U+3400\tkRSZefra_Japan1_6\tC+1124+7.2.4 V+656+1.1.0 V+65535+255.0.0 \n"},
        {"an entry without a source bit gets no line", 0, 0x00, {{1, 2}}, {}, ""},
        {"nothing at all gives no line", 0, 0x00, {}, {}, ""},
    };
    for (const Case& c : cases) {
        VarnokData data;
        data.blocks.push_back(BlockBuilder(0x3400, 0x3400)
                                  .record(c.totalStrokes, c.flags, c.radStrokes, c.cids)
                                  .build());
        EXPECT_EQ(writeToString(data, 0), c.expected) << c.description;
    }
}

TEST(BinaryWriter, ListingOrderWithinAndAcrossBlocks) {
    VarnokData data;
    data.blocks.push_back(BlockBuilder(0x4E00, 0x4E01)
                              .record(1, 0x01, {{1, 0}})
                              .record(2, 0x01, {{1, 1}})
                              .readingSet({{"yi"}, {}, {"ICHI", "ITSU"}, {"yī", "yí"}})
                              .readingSet({{}, {}, {}, {}})
                              .hanYu(0, 0, 0, 0)  // no kHanYu data still lists its line
                              .hanYu(1, 2, 3, 1)
                              .build());
    data.blocks.push_back(BlockBuilder(0x20000, 0x20000).record(0, 0x01, {{1, 0}}).build());

    // Per block, the listing gives every record's lines first, then every reading set's, then each
    // kRHanYu line. An empty list gives no line, several readings share one line separated by
    // blanks, and hanYu(1, 2, 3, 1) becomes 12.31.
    EXPECT_EQ(writeToString(data, 0),
              "U+4e00\tkRSUnicode\t1.0\n"
              "U+4e00\tkTotalStrokes\t1\n"
              "U+4e01\tkRSUnicode\t1.1\n"
              "U+4e01\tkTotalStrokes\t2\n"
              "U+4e00\tkHanyuPinlu\tyi\n"
              "U+4e00\tkJapaneseOn\tICHI ITSU\n"
              "U+4e00\tkMandarin\tyī yí\n"
              "U+4e00\tkRHanYu\t00.00\n"
              "U+4e01\tkRHanYu\t12.31\n"
              "U+20000\tkRSUnicode\t1.0\n");
}

TEST(BinaryWriter, ListsOfDifferentLengthsKeepTheirOwnCounts) {
    VarnokData data;
    // The range U+41..U+43 spans three code points, while only two records and one reading set are
    // given.
    data.blocks.push_back(BlockBuilder(0x41, 0x43)
                              .record(0, 0x81, {{1, 0}, {2, 3}})
                              .record(0, 0, {})
                              .readingSet({{}, {}, {}, {"a", ""}})
                              .build());

    varnok_test::ImageBuilder expected;
    // The block head's counts come from the lists: 2 records, 1 reading set, 0 positions.
    expected.header(1).blockHead(0x41, 0x43, 2, 1, 0);
    expected.u8(0).u8(0x81).u8(2).u8(0).u8(1).u8(0).u8(2).u8(3);
    expected.u8(0).u8(0).u8(0).u8(0);
    // An empty reading is written as a lone length byte of 0.
    expected.u8(0).u8(0).u8(0).u8(2).str("a").str("");
    EXPECT_EQ(writeToString(data, 1), expected.image());
}

TEST(BinaryWriter, VersionAndSignedCodePointsAreStoredAsTheirBits) {
    VarnokData data;
    data.versionFirst = 0xFFFF;
    data.versionSecond = 7;
    data.blocks.push_back(BlockBuilder(-2, 0x7FFFFFFF).build());
    varnok_test::ImageBuilder expected;
    // -2 goes out as its 32-bit pattern 0xFFFFFFFE, and 0xFFFF fills the two-byte version field.
    expected.header(1, 0xFFFF, 7).blockHead(static_cast<std::uint32_t>(-2), 0x7FFFFFFF, 0, 0, 0);
    EXPECT_EQ(writeToString(data, 1), expected.image());
}

TEST(BinaryWriter, UnopenablePathFailsInBothForms) {
    TempDir dir;
    // The path lies in a folder that does not exist, so neither form can open it.
    const std::string path = dir.file("missing/out");
    VarnokData data;
    EXPECT_EQ(data.write(path.c_str(), 1), -1);
    EXPECT_EQ(data.write(path.c_str(), 0), -1);
    EXPECT_FALSE(varnok_test::fileExists(path));
}

TEST(BinaryWriter, WriteErrorIsReported) {
    // /dev/full accepts the open and fails every write.
    if (!varnok_test::fileExists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    VarnokData data;
    buildExample(data);
    EXPECT_EQ(data.write("/dev/full", 1), -1);
    EXPECT_EQ(data.write("/dev/full", 0), -1);
}

namespace {
// A block of the given numbers of empty entries.
norvane_private::RangeBlock sameEntries(int records, int readingSets, int hanYu) {
    // Every entry is empty, so only the counts decide whether the block passes the writer's
    // limits.
    BlockBuilder block(0, 65535);
    for (int i = 0; i < records; ++i) {
        block.record(0, 0, {});
    }
    for (int i = 0; i < readingSets; ++i) {
        block.readingSet({});
    }
    for (int i = 0; i < hanYu; ++i) {
        block.hanYu(0, 0, 0, 0);
    }
    return block.build();
}
}  // namespace

TEST(BinaryWriter, DatabaseBeyondTheLimitsIsRefusedUntouched) {
    struct Case {
        const char* description;
        void (*build)(VarnokData&);
    };
    // Each case exceeds one field by one: 65,536 against the two-byte counts' 65,535, or 256
    // against the one-byte limit of 255.
    const Case cases[] = {
        {"65,536 blocks", [](VarnokData& d) { d.blocks.resize(65536); }},
        {"65,536 character records in a block",
         [](VarnokData& d) { d.blocks.push_back(sameEntries(65536, 0, 0)); }},
        {"65,536 reading sets in a block",
         [](VarnokData& d) { d.blocks.push_back(sameEntries(0, 65536, 0)); }},
        {"65,536 dictionary positions in a block",
         [](VarnokData& d) { d.blocks.push_back(sameEntries(0, 0, 65536)); }},
        {"a reading of 256 bytes",
         [](VarnokData& d) {
             d.blocks.push_back(BlockBuilder(0, 0).readingSet({{std::string(256, 'a')}}).build());
         }},
        {"256 readings in a list",
         [](VarnokData& d) {
             d.blocks.push_back(BlockBuilder(0, 0)
                                    .readingSet({{}, {}, std::vector<std::string>(256, "a")})
                                    .build());
         }},
        {"256 CID entries in a record",
         [](VarnokData& d) {
             d.blocks.push_back(
                 BlockBuilder(0, 0)
                     .record(0, 0x20, {}, std::vector<CidValue>(256, cid(1, 1, 1, 1)))
                     .build());
         }},
    };
    for (const Case& c : cases) {
        VarnokData data;
        c.build(data);
        TempDir dir;
        const std::string fresh = dir.file("fresh");
        EXPECT_EQ(data.write(fresh.c_str(), 1), -1) << c.description;
        EXPECT_FALSE(varnok_test::fileExists(fresh)) << c.description;

        // A refused write must also leave an existing file's content as it was.
        const std::string existing = dir.file("existing");
        varnok_test::writeFile(existing, "keep me");
        EXPECT_EQ(data.write(existing.c_str(), 1), -1) << c.description;
        EXPECT_EQ(varnok_test::readFile(existing), "keep me") << c.description;
    }
}

TEST(BinaryWriter, DatabaseAtTheLimitsIsWritten) {
    VarnokData data;
    // 65,534 empty blocks plus the one below make 65,535, the largest block count.
    data.blocks.resize(65534);
    data.blocks.push_back(
        BlockBuilder(0, 0)
            .record(0, 0x20, {}, std::vector<CidValue>(255, cid(1, 1, 1, 1)))
            .readingSet({{std::string(255, 'a')}, {}, std::vector<std::string>(255, "")})
            .build());
    const std::string bytes = writeToString(data, 1);
    // 26 header bytes and 65,535 block heads of 14 bytes. Then a record of 4 head bytes and 255
    // five-byte CID entries. Last, a reading set of 4 counts, one 255-byte string behind its
    // length byte, and 255 empty strings of one length byte each.
    EXPECT_EQ(bytes.size(), 26u + 65535u * 14u + (4u + 255u * 5u) + (4u + 1u + 255u + 255u * 1u));
    // Bytes 24 and 25 are the block count, 0xFFFF.
    EXPECT_EQ(bytes.substr(24, 2), "\xFF\xFF");
}

TEST(BinaryWriter, ListingIsNotBoundByTheBinaryLimits) {
    VarnokData data;
    // 256 CIDs and a 300-byte reading, both over the binary limits.
    data.blocks.push_back(BlockBuilder(0x61, 0x61)
                              .record(0, 0x20, {}, std::vector<CidValue>(256, cid(1, 2, 3, 4)))
                              .readingSet({{}, {}, {}, {std::string(300, 'a'), "b"}})
                              .build());
    std::string cids;
    for (int i = 0; i < 256; ++i) {
        // The first CID is marked C and every later one V, each followed by a blank.
        cids += (i == 0 ? "C" : "V") + std::string("+1+2.3.4 ");
    }
    EXPECT_EQ(writeToString(data, 0), "U+61\tkRSZefra_Japan1_6\t" + cids + "\nU+61\tkMandarin\t" +
                                          std::string(300, 'a') + " b\n");
}
