// The binary loaders, through the public interface: hand-made images in both
// byte orders, damaged and short input, and round trips through the writer.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <string>
#include <vector>

#include "BinaryTestSupport.h"

using norvane::VarnokMgr;
using varnok_test::ImageBuilder;
using varnok_test::TempDir;

namespace {

// The result is whatever readVarnokBinaryBuf returns; the tests below expect the full buffer
// length, trailing bytes included, on success. They expect 0 for most failures, and 19 or 20 for a
// header cut off just after the magic or the flag byte.
int loadBuf(VarnokMgr& mgr, const std::string& bytes) {
    std::vector<char> copy(bytes.begin(), bytes.end());  // the loader takes a char*
    return mgr.readVarnokBinaryBuf(copy.data(), static_cast<unsigned>(copy.size()));
}

// Writes the bytes to a file in a fresh scratch folder and loads them by path. The file loader
// answers 0 on success and -1 on every failure the tests try, so unlike loadBuf it gives no byte
// count.
int loadFile(VarnokMgr& mgr, const std::string& bytes) {
    TempDir dir;
    std::string path = dir.file("db.bin");
    varnok_test::writeFile(path, bytes);
    return mgr.readVarnokBinary(path.data());
}

// A failed write is recorded by EXPECT_EQ, but the file is still read back, so the caller's
// comparison fails as well. Passing 1 asks for the binary form, which the tests compare byte for
// byte with the image they loaded.
std::string writeToString(VarnokMgr& mgr, int binary) {
    TempDir dir;
    std::string path = dir.file("out");
    EXPECT_EQ(mgr.write(path.data(), binary), 0);
    return varnok_test::readFile(path);
}

// The readings of cp for prop, as getPronounceData hands them back; tests compare whole lists, so
// both order and count matter.
std::vector<std::string> readings(VarnokMgr& mgr, int cp, norvane::varnokPropT prop) {
    std::vector<std::string> list;
    return mgr.getPronounceData(list, cp, prop);
}

// The example character, as the queries see it.
void expectExampleCharacter(VarnokMgr& mgr) {
    // Both radical-stroke sources hold radical 1 for U+4E00; index 0 asks for the first value of
    // each.
    EXPECT_EQ(mgr.radix(0x4E00, norvane::kRSUnicode, 0), 1);
    EXPECT_EQ(mgr.radix(0x4E00, norvane::kRSKangXi, 0), 1);
    // getZefraCID and getUTF32ForCID check the CID mapping in both directions, so the table built
    // while loading is covered too.
    EXPECT_EQ(mgr.getZefraCID(0x4E00, 0), 1124);
    EXPECT_EQ(mgr.totalZefraStrokes(0x4E00, 0), 1);
    EXPECT_EQ(mgr.totalStrokes(0x4E00), 1);
    EXPECT_EQ(mgr.getUTF32ForCID(1124), 0x4E00);
    EXPECT_EQ(readings(mgr, 0x4E00, norvane::kJapaneseKun), std::vector<std::string>{"ICHI"});
    // Every out value starts at -1, so a query that returns 0 without writing its outputs still
    // fails the comparison below.
    int volume = -1, page = -1, position = -1, isVirtual = -1;
    EXPECT_EQ(mgr.getkHanYuData(0x4E00, &volume, &page, &position, &isVirtual), 0);
    EXPECT_EQ(std::vector<int>({volume, page, position, isVirtual}),
              std::vector<int>({1, 1, 1, 0}));
}

// Three blocks: U+3400..U+3401 (CID 1200 for U+3400), U+4E00 and
// U+20000..U+20001, in either byte order.
ImageBuilder threeBlocks(bool bigEndian = false) {
    // A block head carries the first and last code point, then the counts of character records,
    // reading sets and dictionary positions. Those counts, not the width of the range, decide how
    // many entries follow.
    ImageBuilder image(bigEndian);
    image.header(3, 2, 7);
    image.blockHead(0x3400, 0x3401, 2, 0, 0);
    // U+3400: total strokes 5, flags 0x21 for one kRSUnicode pair plus CID entries, counts 1 and
    // 1, pair 1.4, then CID 1200 with radical 1, form strokes 1 and residual 4.
    image.u8(5).u8(0x21).u8(1).u8(1).u8(1).u8(4).u16(1200).u8(1).u8(1).u8(4);
    // U+3401: total strokes 6, only the kRSUnicode pair 2.4 and no CID entry.
    image.u8(6).u8(0x01).u8(1).u8(0).u8(2).u8(4);
    image.blockHead(0x4E00, 0x4E00, 1, 1, 0);
    image.u8(1).u8(0x01).u8(1).u8(0).u8(1).u8(0);
    // A reading set is four count bytes, in the order kHanyuPinlu, kJapaneseKun, kJapaneseOn and
    // kMandarin, then the strings, each behind a length byte; here there is one kMandarin reading.
    image.u8(0).u8(0).u8(0).u8(1).str("yi");
    image.blockHead(0x20000, 0x20001, 2, 2, 2);
    // The third block's records take 12 bytes, its two reading sets 12 and its two positions 10:
    // 34 bytes behind its 14-byte head.
    image.u8(7).u8(0x01).u8(1).u8(0).u8(7).u8(0);
    image.u8(8).u8(0x01).u8(1).u8(0).u8(8).u8(0);
    image.u8(0).u8(0).u8(0).u8(1).str("a");
    image.u8(0).u8(0).u8(0).u8(1).str("b");
    // A dictionary position is volume, two-byte page, position and the virtual flag: 1, 2, 3, 0
    // for U+20000 and 4, 5, 6, 1 for U+20001.
    image.u8(1).u16(2).u8(3).u8(0);
    image.u8(4).u16(5).u8(6).u8(1);
    return image;
}

}  // namespace

TEST(BinaryLoader, ExampleLoadsFromBufferAndFileAndWritesBackIdentically) {
    const std::string bytes = varnok_test::exampleImage().image();
    // 67 bytes: a 26-byte header, a 14-byte block head, an 8-byte record with its two pairs, a
    // 5-byte CID entry, a 9-byte reading set and a 5-byte position.
    ASSERT_EQ(bytes.size(), 67u);

    VarnokMgr fromBuf;
    EXPECT_EQ(loadBuf(fromBuf, bytes), 67);
    EXPECT_TRUE(fromBuf.IsValid());
    // Loading and writing again must give back the very bytes loaded, so no field is lost or
    // reordered on the way.
    EXPECT_EQ(writeToString(fromBuf, 1), bytes);
    expectExampleCharacter(fromBuf);

    VarnokMgr fromFile;
    EXPECT_EQ(loadFile(fromFile, bytes), 0);
    EXPECT_TRUE(fromFile.IsValid());
    EXPECT_EQ(writeToString(fromFile, 1), bytes);
    expectExampleCharacter(fromFile);
}

TEST(BinaryLoader, BigEndianImageEqualsItsLittleEndianTwin) {
    const ImageBuilder little = threeBlocks();
    const ImageBuilder big = threeBlocks(true);
    // The images must really differ, or the loop would never take the big-endian path.
    ASSERT_NE(big.image(), little.image());

    for (int viaFile = 0; viaFile < 2; ++viaFile) {
        VarnokMgr mgr;
        if (viaFile) {
            EXPECT_EQ(loadFile(mgr, big.image()), 0);
        } else {
            EXPECT_EQ(loadBuf(mgr, big.image()), static_cast<int>(big.size()));
        }
        // The writer always writes little-endian: the twin comes out.
        EXPECT_EQ(writeToString(mgr, 1), little.image()) << "via file: " << viaFile;
        EXPECT_TRUE(mgr.VersionCheck(2, 7));
        EXPECT_EQ(mgr.getUTF32ForCID(1200), 0x3400);
        EXPECT_EQ(mgr.getZefraCID(0x3400, 0), 1200);
        // U+20001's pair 8.0 lies in the third block, so this holds only if every offset before it
        // was read right in the big-endian input.
        EXPECT_EQ(mgr.radix(0x20001, norvane::kRSUnicode, 0), 8);
        int volume = 0, page = 0, position = 0, isVirtual = 0;
        EXPECT_EQ(mgr.getkHanYuData(0x20001, &volume, &page, &position, &isVirtual), 0);
        EXPECT_EQ(page, 5);
    }
}

// Flag 2 sets only bit 1, so the builder's little-endian image must still be read little-endian.
// Flag 3 sets bit 0 and is read big-endian. The version 3.9 confirms the order used, since swapped
// two-byte fields would read as other numbers.
TEST(BinaryLoader, OnlyBitZeroOfTheFlagNamesTheByteOrder) {
    ImageBuilder flagTwo;
    // One block with one record: total strokes 1, kRSUnicode only, one pair and no CID; the pair
    // 5.2 follows on the next line.
    flagTwo.header(1, 3, 9, 2).blockHead(0x4E00, 0x4E00, 1, 0, 0).u8(1).u8(0x01).u8(1).u8(0);
    flagTwo.u8(5).u8(2);
    VarnokMgr mgr;
    EXPECT_EQ(loadBuf(mgr, flagTwo.image()), static_cast<int>(flagTwo.size()));
    EXPECT_TRUE(mgr.VersionCheck(3, 9));
    EXPECT_EQ(mgr.radix(0x4E00, norvane::kRSUnicode, 0), 5);

    ImageBuilder flagThree(true);
    flagThree.header(0, 3, 9, 3);
    VarnokMgr big;
    EXPECT_EQ(loadBuf(big, flagThree.image()), 26);
    EXPECT_TRUE(big.VersionCheck(3, 9));
}

TEST(BinaryLoader, BufferResultsForShortAndDamagedInput) {
    // A whole 26-byte header with no blocks and version 2.7.
    const std::string header = ImageBuilder().header(0, 2, 7).image();
    std::string wrongMagic = varnok_test::exampleImage().image();
    // Byte 18 is the last of the 19 magic bytes.
    wrongMagic[18] = 'Y';
    // expected is loadBuf's result; loads is the IsValid that must follow.
    struct Case {
        const char* description;
        std::string bytes;
        int expected;
        bool loads;
        bool versionRead;  // the header was whole, so the version pair is the input's
    };
    // The 25-byte case holds the whole version pair yet keeps the default version, so the version
    // is taken only from a complete header. The two block cases read the header whole, then fail
    // in the blocks with 0.
    const Case cases[] = {
        {"empty", "", 0, false, false},
        {"18 bytes", header.substr(0, 18), 0, false, false},
        {"19 bytes: just the magic", header.substr(0, 19), 19, false, false},
        {"20 bytes: magic and flag", header.substr(0, 20), 20, false, false},
        {"25 bytes: inside the block count", header.substr(0, 25), 20, false, false},
        {"26 bytes, no blocks", header, 26, true, true},
        {"trailing bytes are ignored", header + std::string(10, '\x7F'), 36, true, true},
        {"last magic byte differs", wrongMagic, 0, false, false},
        {"block head cut short",
         ImageBuilder().header(1, 2, 7).raw(std::string("\0\x4E\0", 3)).image(), 0, false, true},
        {"count promises more blocks than there are", ImageBuilder().header(2, 2, 7).image(), 0,
         false, true},
    };
    // VersionCheck(2, 7) and VersionCheck(1, 4) must disagree, so each case shows the version is
    // either the input's or a fresh manager's 1.4.
    for (const Case& c : cases) {
        VarnokMgr mgr;
        EXPECT_EQ(loadBuf(mgr, c.bytes), c.expected) << c.description;
        EXPECT_EQ(mgr.IsValid(), c.loads) << c.description;
        EXPECT_EQ(mgr.VersionCheck(2, 7), c.versionRead) << c.description;
        EXPECT_EQ(mgr.VersionCheck(1, 4), !c.versionRead) << c.description;
    }
}

// A load that fails in the header must not touch an earlier good load; the version and records
// stay those of the example.
TEST(BinaryLoader, ShortHeaderChangesNothing) {
    const std::string example = varnok_test::exampleImage().image();
    VarnokMgr mgr;
    ASSERT_EQ(loadBuf(mgr, example), 67);
    ImageBuilder other;
    // Version 9.9, so any header that were taken would make VersionCheck(1, 4) false.
    other.header(0, 9, 9);
    for (std::size_t size : {0u, 18u, 19u, 20u, 25u}) {
        // The result is not checked here; only what the manager keeps afterwards matters.
        loadBuf(mgr, other.image().substr(0, size));
        EXPECT_TRUE(mgr.VersionCheck(1, 4)) << size;
        EXPECT_EQ(mgr.totalStrokes(0x4E00), 1) << size;
    }
    TempDir dir;
    std::string missing = dir.file("missing.bin");
    // A path that cannot be opened gives -1 and, like the short headers, leaves the loaded
    // database valid.
    EXPECT_EQ(mgr.readVarnokBinary(missing.data()), -1);
    EXPECT_TRUE(mgr.IsValid());
    EXPECT_EQ(mgr.totalStrokes(0x4E00), 1);
}

TEST(BinaryLoader, FileResultsForShortAndDamagedInput) {
    const std::string image = threeBlocks().image();
    std::string wrongMagic = image;
    wrongMagic[18] = 'Y';
    struct Case {
        const char* description;
        std::string bytes;
        int expected;
    };
    // Every cut ends in -1. At 30 bytes the file holds the header plus 4 bytes of the first
    // 14-byte block head.
    const Case cases[] = {
        {"empty file", "", -1},
        {"18 bytes", image.substr(0, 18), -1},
        {"ends after the magic", image.substr(0, 19), -1},
        {"ends inside the version pair", image.substr(0, 22), -1},
        {"ends inside the block count", image.substr(0, 25), -1},
        {"ends inside a block head", image.substr(0, 30), -1},
        {"ends inside the last block", image.substr(0, image.size() - 1), -1},
        {"wrong magic", wrongMagic, -1},
        {"whole", image, 0},
        {"trailing bytes are ignored", image + "junk", 0},
    };
    for (const Case& c : cases) {
        VarnokMgr mgr;
        EXPECT_EQ(loadFile(mgr, c.bytes), c.expected) << c.description;
        EXPECT_EQ(mgr.IsValid(), c.expected == 0) << c.description;
    }
    VarnokMgr mgr;
    std::string missing = TempDir().file("missing.bin");
    EXPECT_EQ(mgr.readVarnokBinary(missing.data()), -1);
    EXPECT_FALSE(mgr.IsValid());
    // A directory opens on some systems but holds no bytes to map or read.
    TempDir dir;
    std::string folder = dir.file("");
    EXPECT_EQ(mgr.readVarnokBinary(folder.data()), -1);
    EXPECT_FALSE(mgr.IsValid());
}

TEST(BinaryLoader, LoadCutInsideTheThirdBlockKeepsTheBlocksBeforeIt) {
    // The third block holds 34 bytes behind its head, so cutting 20 keeps both of its records (12
    // bytes) and 2 bytes of its first reading set.
    const std::string image = threeBlocks().image();
    // Cut behind the third block's first record.
    const std::size_t cut = image.size() - 20;
    for (int viaFile = 0; viaFile < 2; ++viaFile) {
        VarnokMgr mgr;
        if (viaFile) {
            EXPECT_EQ(loadFile(mgr, image.substr(0, cut)), -1);
        } else {
            // The buffer loader reports the cut as 0, the file loader as -1; both leave the
            // manager invalid.
            EXPECT_EQ(loadBuf(mgr, image.substr(0, cut)), 0);
        }
        EXPECT_FALSE(mgr.IsValid());
        // The header and the first two blocks were read whole, so their version, strokes, CID and
        // readings answer.
        EXPECT_TRUE(mgr.VersionCheck(2, 7));
        EXPECT_EQ(mgr.totalStrokes(0x3401), 6);
        EXPECT_EQ(mgr.getUTF32ForCID(1200), 0x3400);
        EXPECT_EQ(readings(mgr, 0x4E00, norvane::kMandarin), std::vector<std::string>{"yi"});
        // The failed block is kept with the entries read whole before the cut.
        EXPECT_EQ(mgr.totalStrokes(0x20000), 7);
        EXPECT_EQ(mgr.getNumVals(0x20001, norvane::kRSUnicode), 0);
        EXPECT_EQ(mgr.totalStrokes(0x20001), 8);
        // The first reading set was cut inside, so U+20000 is left with no kMandarin reading.
        EXPECT_EQ(mgr.getNumVals(0x20000, norvane::kMandarin), 0);

        // A whole load afterwards sets everything right.
        EXPECT_EQ(loadBuf(mgr, image), static_cast<int>(image.size()));
        EXPECT_TRUE(mgr.IsValid());
        EXPECT_EQ(writeToString(mgr, 1), image);
    }
}

TEST(BinaryLoader, StringsAreReadWholeAndCutAtTheirFirstNul) {
    // Stored as 7 bytes; only "abc" reaches memory, but all 7 must be passed over for the next
    // string to start right.
    const std::string nul("abc\0def", 7);
    // Lengths of 200 and 255 have length bytes above 0x7F; reading them back whole shows the
    // length byte counts up to 255.
    const std::vector<std::string> stored = {std::string(63, 'a'),  std::string(64, 'b'),
                                             std::string(200, 'c'), nul,
                                             std::string(255, 'd'), ""};
    ImageBuilder image;
    // Readings answer only where a character record stands as well.
    image.header(1).blockHead(0x4E00, 0x4E01, 2, 2, 1);
    // Two empty records of four zero bytes each: no strokes, no flags, no entries.
    image.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    // First reading set: three kHanyuPinlu strings and three kMandarin strings, none for the two
    // Japanese lists.
    image.u8(3).u8(0).u8(0).u8(3);
    for (const std::string& s : stored) {
        image.str(s);
    }
    image.u8(0).u8(1).u8(0).u8(0).str("after");
    image.u8(9).u16(0x1234).u8(5).u8(1);  // read only if every string was passed whole

    for (int viaFile = 0; viaFile < 2; ++viaFile) {
        VarnokMgr mgr;
        EXPECT_EQ(viaFile ? loadFile(mgr, image.image()) : loadBuf(mgr, image.image()),
                  viaFile ? 0 : static_cast<int>(image.size()));
        EXPECT_EQ(readings(mgr, 0x4E00, norvane::kHanyuPinlu),
                  std::vector<std::string>(stored.begin(), stored.begin() + 3));
        EXPECT_EQ(readings(mgr, 0x4E00, norvane::kMandarin),
                  std::vector<std::string>({"abc", std::string(255, 'd'), ""}));
        EXPECT_EQ(readings(mgr, 0x4E01, norvane::kJapaneseKun), std::vector<std::string>{"after"});
        int volume = 0, page = 0, position = 0, isVirtual = 0;
        EXPECT_EQ(mgr.getkHanYuData(0x4E00, &volume, &page, &position, &isVirtual), 0);
        EXPECT_EQ(std::vector<int>({volume, page, position, isVirtual}),
                  std::vector<int>({9, 0x1234, 5, 1}));
    }
}

TEST(BinaryLoader, LongAndNulReadingsAmongManyReadBack) {
    // Some kilobytes of readings, so that the sets span several of the
    // loader's looks for a byte 0xFF: one reading of 255 bytes, whose length
    // byte is 0xFF, and a later one with a NUL, where it is cut.
    constexpr int kCharacters = 600;
    // Reading 300 has 255 bytes and reading 500 holds a NUL; every other reading is a short
    // distinct string, so an offset error shows as a wrong number.
    const auto stored = [](int i) {
        return i == 300   ? std::string(255, 'x')
               : i == 500 ? std::string("c\0d", 3)
                          : "reading-" + std::to_string(i);
    };
    ImageBuilder image;
    // 600 records and 600 reading sets, with no dictionary positions.
    image.header(1).blockHead(0x4E00, 0x4E00 + kCharacters - 1, kCharacters, kCharacters, 0);
    for (int i = 0; i < kCharacters; ++i) {
        image.record();
    }
    for (int i = 0; i < kCharacters; ++i) {
        // Each set holds its one string under kJapaneseKun, the list the loop below asks for.
        image.readingSet(stored(i));
    }
    VarnokMgr mgr;
    ASSERT_EQ(loadBuf(mgr, image.image()), static_cast<int>(image.size()));
    for (int i = 0; i < kCharacters; ++i) {
        const std::string expected = i == 500 ? "c" : stored(i);
        EXPECT_EQ(readings(mgr, 0x4E00 + i, norvane::kJapaneseKun),
                  std::vector<std::string>{expected})
            << i;
    }
}

TEST(BinaryLoader, BlockCountIsUnsigned) {
    // 560 KB: the file loader reads it through many refills of its window.
    ImageBuilder image;
    // 40000 exceeds 32767, the largest signed 16-bit count; the image is 26 + 40000 × 14 = 560,026
    // bytes.
    image.header(40000);
    for (int b = 0; b < 40000; ++b) {
        // Empty single-code-point blocks at even code points, each only its 14-byte head.
        image.blockHead(b * 2, b * 2, 0, 0, 0);
    }
    std::string expected = image.image();
    image.u8(0xEE);  // ignored
    VarnokMgr fromBuf;
    EXPECT_EQ(loadBuf(fromBuf, image.image()), static_cast<int>(image.size()));
    EXPECT_TRUE(fromBuf.IsValid());
    // The written image lacks the ignored byte.
    EXPECT_EQ(writeToString(fromBuf, 1), expected);
    VarnokMgr fromFile;
    EXPECT_EQ(loadFile(fromFile, image.image()), 0);
    EXPECT_EQ(writeToString(fromFile, 1), expected);
}

TEST(BinaryLoader, CidTableIsRebuiltAsCidsAreReadWithoutClearing) {
    ImageBuilder first;
    first.header(1).blockHead(0x4E00, 0x4E00, 1, 0, 0);
    // Record head: total 0, flags 0x20, no pairs and two CIDs, then entries 656 and 2000, each
    // with radical 1, form 1 and residual 0.
    first.u8(0).u8(0x20).u8(0).u8(2).u16(656).u8(1).u8(1).u8(0).u16(2000).u8(1).u8(1).u8(0);
    ImageBuilder second;
    second.header(1).blockHead(0x5000, 0x5000, 1, 0, 0);
    second.u8(0).u8(0x20).u8(0).u8(1).u16(3000).u8(1).u8(1).u8(0);

    VarnokMgr mgr;
    ASSERT_EQ(loadBuf(mgr, first.image()), static_cast<int>(first.size()));
    EXPECT_EQ(mgr.getUTF32ForCID(656), 0x4E00);
    EXPECT_EQ(mgr.getUTF32ForCID(1124), 0x4E00);
    // The second image goes through the file loader, so the kept slots are shown for both loaders.
    ASSERT_EQ(loadFile(mgr, second.image()), 0);
    EXPECT_EQ(mgr.getUTF32ForCID(3000), 0x5000);
    // The first load's slots stay, though its blocks are gone.
    EXPECT_EQ(mgr.getUTF32ForCID(2000), 0x4E00);
    // -1 for a character outside every loaded block.
    EXPECT_EQ(mgr.getNumVals(0x4E00, norvane::kRSZefra_Japan1_6), -1);
}

TEST(BinaryLoader, LoadAfterImportReplacesBlocksButKeepsCidSlots) {
    VarnokMgr mgr;
    std::string sample = VARNOK_SAMPLE_FILE;
    // readVarnok reads the text sample into the same manager whose blocks the binary image then
    // replaces.
    ASSERT_EQ(mgr.readVarnok(sample.data()), 0);
    // U+4E00 names CID 1200 in the sample; the loaded image does not.
    const int cidOfIchi = mgr.getZefraCID(0x4E00, 0);
    ASSERT_GT(cidOfIchi, 0);
    ASSERT_EQ(mgr.getUTF32ForCID(static_cast<unsigned>(cidOfIchi)), 0x4E00);

    ImageBuilder image;
    // One record: total strokes 3, no flags and no entries.
    image.header(1).blockHead(0x5000, 0x5000, 1, 0, 0).u8(3).u8(0).u8(0).u8(0);
    ASSERT_EQ(loadBuf(mgr, image.image()), static_cast<int>(image.size()));
    EXPECT_EQ(mgr.totalStrokes(0x4E00), -1);
    EXPECT_EQ(mgr.totalStrokes(0x5000), 3);
    EXPECT_EQ(mgr.getUTF32ForCID(static_cast<unsigned>(cidOfIchi)), 0x4E00);
}

TEST(BinaryLoader, LoadThroughOneHandleIsSeenThroughItsCopies) {
    VarnokMgr first;
    // copy shares first's database, so a load through either shows in both.
    VarnokMgr copy(first);
    EXPECT_EQ(loadBuf(copy, varnok_test::exampleImage().image()), 67);
    EXPECT_TRUE(first.IsValid());
    expectExampleCharacter(first);
}

TEST(BinaryLoader, LoadLeavesTheSourcePreferenceAlone) {
    VarnokMgr mgr;
    // Five positions hold the value cast from -1 and only the sixth names a source, kRSUnicode.
    const auto skip = static_cast<norvane::varnokPropT>(-1);
    norvane::varnokPropT onlyUnicode[6] = {skip, skip, skip, skip, skip, norvane::kRSUnicode};
    mgr.setRadixStrokeSourcePref(onlyUnicode);
    ASSERT_EQ(loadBuf(mgr, varnok_test::exampleImage().image()), 67);
    // kRSUnicode gives residual strokes 0; kRSZefra_Japan1_6, first by
    // default, would give the radical form's 1.
    EXPECT_EQ(mgr.stroke(0x4E00, 0), 0);
}

TEST(BinaryLoader, EntriesAtTheFormatsLimitsLoadAndWriteBackInEitherByteOrder) {
    // A record of 255 radical-stroke and 255 CID entries, and a reading set
    // whose counts and lengths reach 255, with a NUL in one string: the
    // loader keeps them in memory at full width and cuts the string.
    struct Case {
        const char* description;
        bool bigEndian;
    };
    const Case cases[] = {{"little-endian", false}, {"big-endian", true}};
    for (const Case& c : cases) {
        ImageBuilder image(c.bigEndian);
        image.header(1).blockHead(0x4E00, 0x4E01, 2, 2, 2);
        // Record head: total 9, kRSUnicode and CID flags, 255 pairs and 255 CID entries, each
        // count at its one-byte maximum.
        image.u8(9).u8(0x21).u8(255).u8(255);
        for (int k = 0; k < 255; ++k) {
            image.u8(static_cast<std::uint8_t>(k)).u8(1);
        }
        for (int k = 0; k < 255; ++k) {
            // CIDs 1124 to 1378, so entry 254 is 1378, which both lookups below check.
            image.u16(static_cast<std::uint16_t>(1124 + k)).u8(2).u8(3).u8(4);
        }
        // U+4E01: total 1, one kRSUnicode pair 7.7.
        image.u8(1).u8(0x01).u8(1).u8(0).u8(7).u8(7);
        // First reading set: 255 kHanyuPinlu strings, one kJapaneseOn string, none else.
        image.u8(255).u8(0).u8(1).u8(0);
        for (int k = 0; k < 255; ++k) {
            // 254 strings "r" and, last, a string of 255 bytes, the longest a length byte allows.
            image.str(k == 254 ? std::string(255, 'z') : "r");
        }
        image.str(std::string("ab\0cd", 5));
        image.u8(0).u8(0).u8(0).u8(0);
        // The second position's page is 0xFFFF, the largest two-byte value, expected back as
        // 65535.
        image.u8(1).u16(0x0102).u8(3).u8(0).u8(4).u16(0xFFFF).u8(5).u8(1);

        for (int viaFile = 0; viaFile < 2; ++viaFile) {
            SCOPED_TRACE(std::string(c.description) + (viaFile ? ", file" : ", buffer"));
            VarnokMgr mgr;
            EXPECT_EQ(viaFile ? loadFile(mgr, image.image()) : loadBuf(mgr, image.image()),
                      viaFile ? 0 : static_cast<int>(image.size()));
            EXPECT_EQ(mgr.getNumVals(0x4E00, norvane::kRSZefra_Japan1_6), 255);
            EXPECT_EQ(mgr.getZefraCID(0x4E00, 254), 1124 + 254);
            EXPECT_EQ(mgr.getUTF32ForCID(1124 + 254), 0x4E00);
            // U+4E00's first pair is 0.1, so its radical is 0.
            EXPECT_EQ(mgr.radix(0x4E00, norvane::kRSUnicode, 0), 0);
            EXPECT_EQ(mgr.radix(0x4E01, norvane::kRSUnicode, 0), 7);
            const std::vector<std::string> pinlu = readings(mgr, 0x4E00, norvane::kHanyuPinlu);
            ASSERT_EQ(pinlu.size(), 255u);
            EXPECT_EQ(pinlu.back(), std::string(255, 'z'));
            EXPECT_EQ(readings(mgr, 0x4E00, norvane::kJapaneseOn), std::vector<std::string>{"ab"});
            EXPECT_EQ(mgr.getNumVals(0x4E01, norvane::kMandarin), 0);
            int volume = 0, page = 0, position = 0, isVirtual = 0;
            EXPECT_EQ(mgr.getkHanYuData(0x4E01, &volume, &page, &position, &isVirtual), 0);
            EXPECT_EQ(std::vector<int>({volume, page, position, isVirtual}),
                      std::vector<int>({4, 0xFFFF, 5, 1}));

            // Written back: little-endian, with the string as it was read.
            VarnokMgr again;
            const std::string bytes = writeToString(mgr, 1);
            EXPECT_EQ(loadBuf(again, bytes), static_cast<int>(bytes.size()));
            EXPECT_EQ(writeToString(again, 1), bytes);
            EXPECT_EQ(readings(again, 0x4E00, norvane::kJapaneseOn),
                      std::vector<std::string>{"ab"});
            if (!c.bigEndian) {
                std::string cut = image.image();
                // The string's length byte stands one byte before it; the six bytes from there
                // become length 2 and "ab", which must equal the writer's output for the
                // little-endian input.
                cut.replace(cut.find(std::string("ab\0cd", 5)) - 1, 6, std::string("\2ab", 3));
                EXPECT_TRUE(bytes == cut);
            }
        }
    }
}
