// The binary writer and the text listing, on databases built directly.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "BinaryTestSupport.h"
#include "VarnokData.h"

using norvane_private::CharRecord;
using norvane_private::CidEntry;
using norvane_private::HanYuRef;
using norvane_private::RadStroke;
using norvane_private::RangeBlock;
using norvane_private::ReadingSet;
using norvane_private::VarnokData;
using varnok_test::TempDir;

namespace {

// Appends entries to a block the way the importer and the loaders do: each
// entry's variable-length parts go to the end of the block's pools.
void addRecord(RangeBlock& block, std::uint8_t totalStrokes, std::uint8_t flags,
               std::initializer_list<RadStroke> radStrokes,
               std::initializer_list<CidEntry> cids = {}) {
    CharRecord rec;
    rec.totalStrokes = totalStrokes;
    rec.sourceFlags = flags;
    rec.numRadStrokes = static_cast<std::uint8_t>(radStrokes.size());
    rec.numCids = static_cast<std::uint8_t>(cids.size());
    rec.radStrokeStart = static_cast<std::uint32_t>(block.radStrokes.size());
    rec.cidStart = static_cast<std::uint32_t>(block.cidEntries.size());
    block.radStrokes.insert(block.radStrokes.end(), radStrokes);
    block.cidEntries.insert(block.cidEntries.end(), cids);
    block.records.push_back(rec);
}

void addReadingSet(RangeBlock& block, const std::vector<std::vector<std::string>>& lists) {
    ReadingSet set;
    set.firstReading = static_cast<std::uint32_t>(block.readings.size());
    for (std::size_t list = 0; list < lists.size(); ++list) {
        set.counts[list] = static_cast<std::uint8_t>(lists[list].size());
        block.readings.insert(block.readings.end(), lists[list].begin(), lists[list].end());
    }
    block.readingSets.push_back(set);
}

void addHanYu(RangeBlock& block, std::uint8_t volume, std::uint16_t page, std::uint8_t position,
              std::uint8_t isVirtual) {
    HanYuRef ref;
    ref.volume = volume;
    ref.page = page;
    ref.position = position;
    ref.isVirtual = isVirtual;
    block.hanYu.push_back(ref);
}

RangeBlock& addBlock(VarnokData& data, std::int32_t first, std::int32_t last) {
    RangeBlock& block = data.blocks.emplace_back();
    block.first = first;
    block.last = last;
    return block;
}

CidEntry cid(std::uint16_t id, std::uint8_t radical, std::uint8_t form, std::uint8_t residual) {
    CidEntry entry;
    entry.cid = id;
    entry.radical = radical;
    entry.formStrokes = form;
    entry.residual = residual;
    return entry;
}

// The one-character example database (see exampleImage()).
void buildExample(VarnokData& data) {
    RangeBlock& block = addBlock(data, 0x4E00, 0x4E00);
    addRecord(block, 1, 0x23, {{1, 0}, {1, 0}}, {cid(1124, 1, 1, 0)});
    addReadingSet(block, {{}, {"ICHI"}, {}, {}});
    addHanYu(block, 1, 1, 1, 0);
}

std::string writeToString(const VarnokData& data, int binary) {
    TempDir dir;
    const std::string path = dir.file("out");
    EXPECT_EQ(data.write(path.c_str(), binary), 0);
    if (binary == 0) {
        // The listing is a text file: read back in text mode it is the same
        // text on every platform, whatever the platform's line end.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return varnok_test::readFile(path);
}

}  // namespace

TEST(BinaryWriter, EmptyDatabaseIsTheBareHeader) {
    VarnokData data;
    // Magic, flag 0, version 1 and 4, no blocks.
    const std::string expected("zefra varnok binary\0\1\0\4\0\0\0", 26);
    EXPECT_EQ(writeToString(data, 1), expected);
    EXPECT_EQ(writeToString(data, 0), "");
}

TEST(BinaryWriter, OneCharacterExampleByteForByte) {
    VarnokData data;
    buildExample(data);
    EXPECT_EQ(writeToString(data, 1), varnok_test::exampleImage().bytes());
    // Any non-zero form selects the binary file.
    EXPECT_EQ(writeToString(data, 7), varnok_test::exampleImage().bytes());
}

TEST(BinaryWriter, OneCharacterExampleListing) {
    VarnokData data;
    buildExample(data);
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
        std::vector<RadStroke> radStrokes;
        std::vector<CidEntry> cids;
        const char* expected;
    };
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
        RangeBlock& block = addBlock(data, 0x3400, 0x3400);
        CharRecord rec;
        rec.totalStrokes = c.totalStrokes;
        rec.sourceFlags = c.flags;
        rec.numRadStrokes = static_cast<std::uint8_t>(c.radStrokes.size());
        rec.numCids = static_cast<std::uint8_t>(c.cids.size());
        block.radStrokes = c.radStrokes;
        block.cidEntries = c.cids;
        block.records.push_back(rec);
        EXPECT_EQ(writeToString(data, 0), c.expected) << c.description;
    }
}

TEST(BinaryWriter, ListingOrderWithinAndAcrossBlocks) {
    VarnokData data;
    RangeBlock& first = addBlock(data, 0x4E00, 0x4E01);
    addRecord(first, 1, 0x01, {{1, 0}});
    addRecord(first, 2, 0x01, {{1, 1}});
    addReadingSet(first, {{"yi"}, {}, {"ICHI", "ITSU"}, {"yī", "yí"}});
    addReadingSet(first, {{}, {}, {}, {}});
    addHanYu(first, 0, 0, 0, 0);  // no kHanYu data still lists its line
    addHanYu(first, 1, 2, 3, 1);
    RangeBlock& second = addBlock(data, 0x20000, 0x20000);
    addRecord(second, 0, 0x01, {{1, 0}});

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
    RangeBlock& block = addBlock(data, 0x41, 0x43);
    addRecord(block, 0, 0x81, {{1, 0}, {2, 3}});
    addRecord(block, 0, 0, {});
    addReadingSet(block, {{}, {}, {}, {"a", ""}});

    varnok_test::BinaryImage expected;
    expected.header(1, 4, 1).blockHead(0x41, 0x43, 2, 1, 0);
    expected.u8(0).u8(0x81).u8(2).u8(0).u8(1).u8(0).u8(2).u8(3);
    expected.u8(0).u8(0).u8(0).u8(0);
    expected.u8(0).u8(0).u8(0).u8(2).str("a").str("");
    EXPECT_EQ(writeToString(data, 1), expected.bytes());
}

TEST(BinaryWriter, VersionAndSignedCodePointsAreStoredAsTheirBits) {
    VarnokData data;
    data.versionFirst = 0xFFFF;
    data.versionSecond = 7;
    addBlock(data, -2, 0x7FFFFFFF);
    varnok_test::BinaryImage expected;
    expected.header(0xFFFF, 7, 1).blockHead(-2, 0x7FFFFFFF, 0, 0, 0);
    EXPECT_EQ(writeToString(data, 1), expected.bytes());
}

TEST(BinaryWriter, UnopenablePathFailsInBothForms) {
    TempDir dir;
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

TEST(BinaryWriter, DatabaseBeyondTheLimitsIsRefusedUntouched) {
    struct Case {
        const char* description;
        void (*build)(VarnokData&);
    };
    const Case cases[] = {
        {"65,536 blocks", [](VarnokData& d) { d.blocks.resize(65536); }},
        {"65,536 character records in a block",
         [](VarnokData& d) { addBlock(d, 0, 65535).records.resize(65536); }},
        {"65,536 reading sets in a block",
         [](VarnokData& d) { addBlock(d, 0, 65535).readingSets.resize(65536); }},
        {"65,536 dictionary positions in a block",
         [](VarnokData& d) { addBlock(d, 0, 65535).hanYu.resize(65536); }},
        {"a reading of 256 bytes",
         [](VarnokData& d) { addReadingSet(addBlock(d, 0, 0), {{std::string(256, 'a')}}); }},
        {"a record naming entries beyond its block's pool",
         [](VarnokData& d) {
             RangeBlock& block = addBlock(d, 0, 0);
             addRecord(block, 0, 0x01, {{1, 0}});
             block.records[0].radStrokeStart = 1;
         }},
        {"a reading set naming strings beyond its block's pool",
         [](VarnokData& d) {
             RangeBlock& block = addBlock(d, 0, 0);
             addReadingSet(block, {{"a"}});
             block.readingSets[0].counts[3] = 1;
         }},
    };
    for (const Case& c : cases) {
        VarnokData data;
        c.build(data);
        TempDir dir;
        const std::string fresh = dir.file("fresh");
        EXPECT_EQ(data.write(fresh.c_str(), 1), -1) << c.description;
        EXPECT_FALSE(varnok_test::fileExists(fresh)) << c.description;

        const std::string existing = dir.file("existing");
        varnok_test::writeFile(existing, "keep me");
        EXPECT_EQ(data.write(existing.c_str(), 1), -1) << c.description;
        EXPECT_EQ(varnok_test::readFile(existing), "keep me") << c.description;
    }
}

TEST(BinaryWriter, DatabaseAtTheLimitsIsWritten) {
    VarnokData data;
    data.blocks.resize(65535);
    addReadingSet(data.blocks.back(), {{std::string(255, 'a')}});
    const std::string bytes = writeToString(data, 1);
    EXPECT_EQ(bytes.size(), 26u + 65535u * 14u + 4u + 1u + 255u);
    EXPECT_EQ(bytes.substr(24, 2), "\xFF\xFF");
}

TEST(BinaryWriter, ListingIsNotBoundByTheBinaryLimits) {
    VarnokData data;
    addReadingSet(addBlock(data, 0x61, 0x61), {{}, {}, {}, {std::string(300, 'a')}});
    EXPECT_EQ(writeToString(data, 0), "U+61\tkMandarin\t" + std::string(300, 'a') + "\n");
}
