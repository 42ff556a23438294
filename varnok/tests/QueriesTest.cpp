// The character queries on databases built record by record, so that every
// shape of record and block (short lists, overlapping ranges) can be asked.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "BlockBuilder.h"
#include "VarnokData.h"

using namespace norvane_private;
using namespace varnok_test;

namespace {

// Selectors passed to the queries as a source or a property. Values 0 to 5 are also the bit
// positions, in a record's flags, of the same source: the tests set 0x01 for kUnicode, 0x04 for
// kKanWa and 0x20 for the CID entries. 6 is the total stroke count, 7 to 10 are the four reading
// lists in the order of Char::readings, and 11 is the dictionary position.
constexpr int kUnicode = 0, kKangXi = 1, kKanWa = 2, kKorean = 3, kJapanese = 4, kZefra = 5,
              kTotal = 6, kPinlu = 7, kKun = 8, kOn = 9, kMandarin = 10, kHanYu = 11;

// One character at code point 100 of a one-character block.
struct OneChar : ::testing::Test {
    // Each call adds a block that covers code point 100 alone, so the tests ask about 100 and each
    // of the Char's lists holds one entry.
    void set(const Char& c) { data.blocks.push_back(makeBlock(100, 100, {c})); }
    VarnokData data;
};

// The only block covers code point 10, so 0x4E00 finds none. Every numeric query gives -1 whatever
// the selector, getPronounceData hands back the caller's list unchanged, and getkHanYuData writes
// none of its four outputs, so the 7s still sum to 28.
TEST(Queries, NoBlockGivesNoValue) {
    VarnokData data;
    data.blocks.push_back(makeBlock(10, 10, {Char{}}));
    const int cp = 0x4E00;
    EXPECT_EQ(data.radix(cp, kUnicode, 0), -1);
    EXPECT_EQ(data.radix(cp, 0), -1);
    EXPECT_EQ(data.stroke(cp, kUnicode, 0), -1);
    EXPECT_EQ(data.stroke(cp, 0), -1);
    EXPECT_EQ(data.totalStrokes(cp), -1);
    EXPECT_EQ(data.totalZefraStrokes(cp, 0), -1);
    EXPECT_EQ(data.getZefraCID(cp, 0), -1);
    for (int prop = -1; prop <= 12; ++prop) {
        EXPECT_EQ(data.getNumVals(cp, prop), -1) << prop;
    }
    std::vector<std::string> list{"kept"};
    EXPECT_EQ(&data.getPronounceData(list, cp, kMandarin), &list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
    int parts[4] = {7, 7, 7, 7};
    EXPECT_EQ(data.getkHanYuData(cp, &parts[0], &parts[1], &parts[2], &parts[3]), -1);
    EXPECT_EQ(parts[0] + parts[1] + parts[2] + parts[3], 28);
}

// Flags 0x01 give one kRSUnicode entry. Only n == 1 asks for Unicode's second value, and that
// value needs bit 7 (0x80). getNumVals for kUnicode counts values only when a second one exists,
// so one value reports 0 here and two values report 2 below.
TEST_F(OneChar, SingleUnicodeValue) {
    Char c;
    c.flags = 0x01;
    c.radStrokes = {rs(120, 3)};
    set(c);
    EXPECT_EQ(data.radix(100, kUnicode, 0), 120);
    EXPECT_EQ(data.stroke(100, kUnicode, 0), 3);
    EXPECT_EQ(data.radix(100, kUnicode, 5), 120) << "any n but 1 gives the first value";
    EXPECT_EQ(data.radix(100, kUnicode, 1), -1) << "no second value without bit 7";
    EXPECT_EQ(data.stroke(100, kUnicode, 1), -1);
    EXPECT_EQ(data.getNumVals(100, kUnicode), 0);
}

// Entries follow the set bits from the low end: rs(1, 2) is kRSUnicode and rs(3, 4) is kRSKangXi.
// A request for Unicode's second value must not fall through to the KangXi entry. The preference
// walk with n = 1 finds no CID entry and no kRSJapanese, kRSKorean or kRSKanWa value, and reaches
// KangXi, whose n is ignored, so it gives 3.
TEST_F(OneChar, SecondUnicodeValueWithoutBit7IsNotTakenFromAnotherSource) {
    Char c;
    c.flags = 0x03;  // kRSUnicode and kRSKangXi, one value each
    c.radStrokes = {rs(1, 2), rs(3, 4)};
    set(c);
    EXPECT_EQ(data.radix(100, kUnicode, 1), -1);
    EXPECT_EQ(data.stroke(100, kUnicode, 1), -1);
    EXPECT_EQ(data.radix(100, 1), 3) << "the preference walk inherits it";
}

// Flags 0x83 hold kRSUnicode, kRSKangXi and bit 7. rs(10, 1) is Unicode's first value and rs(20,
// 2) is KangXi's. The second Unicode value, rs(30, 3), is stored last, after the entries of
// sources 0 to 4.
TEST_F(OneChar, TwoUnicodeValuesAndKangXi) {
    Char c;
    c.flags = 0x83;
    c.radStrokes = {rs(10, 1), rs(20, 2), rs(30, 3)};
    set(c);
    EXPECT_EQ(data.radix(100, kUnicode, 0), 10);
    EXPECT_EQ(data.radix(100, kUnicode, 1), 30);
    EXPECT_EQ(data.stroke(100, kUnicode, 1), 3);
    EXPECT_EQ(data.radix(100, kKangXi, 7), 20) << "n plays no part for other sources";
    EXPECT_EQ(data.stroke(100, kKangXi, -3), 2);
    EXPECT_EQ(data.getNumVals(100, kUnicode), 2);
    // Bit 7 read as a source names the entry behind those of sources 0 to 4.
    EXPECT_EQ(data.radix(100, 7, 0), 30);
}

// Flags 0x14 set bits 2 and 4. rs(2, 22) is found as kKanWa's entry because no set bit lies below
// it, and rs(4, 44) as kJapanese's because one set bit lies below it. Selectors of 6 and above,
// and negative ones, give -1; so does 7 here, because bit 7 is clear.
TEST_F(OneChar, SourcesFindTheirEntryByTheBitsBelow) {
    Char c;
    c.flags = 0x14;  // kRSKanWa and kRSJapanese
    c.radStrokes = {rs(2, 22), rs(4, 44)};
    set(c);
    EXPECT_EQ(data.radix(100, kJapanese, 0), 4);
    EXPECT_EQ(data.stroke(100, kJapanese, 0), 44);
    EXPECT_EQ(data.radix(100, kKanWa, 0), 2);
    EXPECT_EQ(data.radix(100, kKangXi, 0), -1);
    EXPECT_EQ(data.radix(100, kUnicode, 0), -1);
    EXPECT_EQ(data.radix(100, kKorean, 0), -1);
    for (int source : {kTotal, 7, 8, 99, -1, INT_MIN}) {
        EXPECT_EQ(data.radix(100, source, 0), -1) << source;
        EXPECT_EQ(data.stroke(100, source, 0), -1) << source;
    }
}

// Flags 0x21 set kUnicode and bit 5, which the CID queries need. Each cidEntry is a CID, a
// radical, the strokes of the radical's form and the residual strokes. totalZefraStrokes adds the
// last two: 2 + 3 = 5 for the first entry and 4 + 2 = 6 for the second. Any n outside 0 to count -
// 1, negative included, gives -1.
TEST_F(OneChar, ZefraEntries) {
    Char c;
    c.flags = 0x21;
    c.radStrokes = {rs(9, 9)};
    c.cids = {cidEntry(3056, 24, 2, 3), cidEntry(8267, 162, 4, 2)};
    set(c);
    EXPECT_EQ(data.getNumVals(100, kZefra), 2);
    EXPECT_EQ(data.getZefraCID(100, 0), 3056);
    EXPECT_EQ(data.getZefraCID(100, 1), 8267);
    EXPECT_EQ(data.getZefraCID(100, 2), -1);
    EXPECT_EQ(data.getZefraCID(100, -1), -1);
    EXPECT_EQ(data.radix(100, kZefra, 1), 162);
    EXPECT_EQ(data.stroke(100, kZefra, 0), 2) << "strokes of the radical's form";
    EXPECT_EQ(data.totalZefraStrokes(100, 0), 5);
    EXPECT_EQ(data.totalZefraStrokes(100, 1), 6);
    EXPECT_EQ(data.totalZefraStrokes(100, 2), -1);
    EXPECT_EQ(data.totalZefraStrokes(100, -1), -1);
    EXPECT_EQ(data.radix(100, kZefra, 2), -1);
    EXPECT_EQ(data.radix(100, kZefra, -1), -1);
}

// getNumVals also counts the stored CID entries without the flag and gives 1, while radix and
// totalZefraStrokes answer -1.
TEST_F(OneChar, CidWithoutItsFlag) {
    // getZefraCID does not look at the flags; the other CID queries do.
    Char c;
    c.cids = {cidEntry(1200, 1, 1, 0)};
    set(c);
    EXPECT_EQ(data.getZefraCID(100, 0), 1200);
    EXPECT_EQ(data.totalZefraStrokes(100, 0), -1);
    EXPECT_EQ(data.radix(100, kZefra, 0), -1);
    EXPECT_EQ(data.getNumVals(100, kZefra), 1);
}

// With flags 0x11, rs(1, 10) is kRSUnicode and rs(4, 40) is kRSJapanese. The default preference
// asks kRSJapanese before kRSUnicode, so the answers are 4 and 40. A preference that lists only
// kUnicode in its last slot gives 1 and 10, and six -1 slots give nothing.
TEST_F(OneChar, SourcePreference) {
    Char c;
    c.flags = 0x11;  // kRSUnicode and kRSJapanese
    c.radStrokes = {rs(1, 10), rs(4, 40)};
    set(c);
    EXPECT_EQ(data.radix(100, 0), 4);
    EXPECT_EQ(data.stroke(100, 0), 40);
    data.sourcePreference = {-1, -1, -1, -1, -1, kUnicode};
    EXPECT_EQ(data.radix(100, 0), 1);
    EXPECT_EQ(data.stroke(100, 0), 10);
    data.sourcePreference = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(data.radix(100, 0), -1);
    EXPECT_EQ(data.stroke(100, 0), -1);
    // Values that name no source are asked like any other and give nothing.
    data.sourcePreference = {99, -7, kTotal, kKangXi, kJapanese, kUnicode};
    // 99, -7 and kTotal give nothing and kKangXi has no entry, so kJapanese answers with 4 before
    // kUnicode is reached.
    EXPECT_EQ(data.radix(100, 0), 4);
}

// Flags 0x31 add bit 5 to kUnicode and kJapanese. CID entries come first in the walk and n picks
// among them: n = 1 gives radical 8 and form strokes 3. With n = 2 or -1 no CID entry matches, and
// kJapanese, next in the default order, answers 4.
TEST_F(OneChar, SourcePreferenceWithZefraEntries) {
    Char c;
    c.flags = 0x31;
    c.radStrokes = {rs(1, 10), rs(4, 40)};
    c.cids = {cidEntry(2000, 7, 2, 4), cidEntry(2001, 8, 3, 5)};
    set(c);
    EXPECT_EQ(data.radix(100, 0), 7);
    EXPECT_EQ(data.radix(100, 1), 8) << "n picks the CID entry";
    EXPECT_EQ(data.stroke(100, 1), 3);
    EXPECT_EQ(data.radix(100, 2), 4) << "no third entry: the next source answers";
    EXPECT_EQ(data.radix(100, -1), 4);
}

// Values at the top of their widths. Flags 0xBF set every bit but 6, so the six radStrokes are
// kUnicode, kKangXi, kKanWa, kKorean, kJapanese and then the second Unicode value: kKorean reads
// rs(4, 4) and Unicode's n = 1 reads rs(6, 6). totalZefraStrokes adds 255 + 255 into 510 without
// wrapping to 8 bits. kOn's empty list counts 0.
TEST_F(OneChar, OtherProperties) {
    Char c;
    c.total = 255;
    c.flags = 0xBF;
    c.radStrokes = {rs(1, 1), rs(2, 2), rs(3, 3), rs(4, 4), rs(5, 5), rs(6, 6)};
    c.cids = {cidEntry(65535, 255, 255, 255)};
    c.readings = {{{"p"}, {"k1", "k2"}, {}, {"m"}}};
    set(c);
    EXPECT_EQ(data.totalStrokes(100), 255);
    EXPECT_EQ(data.radix(100, kTotal, 0), -1) << "bit 6 is never a source";
    EXPECT_EQ(data.getNumVals(100, kHanYu), 0);
    EXPECT_EQ(data.getNumVals(100, kTotal), 0);
    EXPECT_EQ(data.getNumVals(100, kKangXi), 0);
    EXPECT_EQ(data.getNumVals(100, 12), 0);
    EXPECT_EQ(data.getNumVals(100, -1), 0);
    EXPECT_EQ(data.getNumVals(100, kPinlu), 1);
    EXPECT_EQ(data.getNumVals(100, kKun), 2);
    EXPECT_EQ(data.getNumVals(100, kOn), 0);
    EXPECT_EQ(data.getNumVals(100, kMandarin), 1);
    EXPECT_EQ(data.getZefraCID(100, 0), 65535);
    EXPECT_EQ(data.totalZefraStrokes(100, 0), 510);
    EXPECT_EQ(data.radix(100, kKorean, 0), 4);
    EXPECT_EQ(data.radix(100, kUnicode, 1), 6);
}

// getPronounceData appends to the list it is given and returns that list. So "before" stays, and
// two calls add the kMandarin readings twice. Any selector outside 7 to 10 leaves the list as it
// was.
TEST_F(OneChar, Readings) {
    Char c;
    c.readings = {{{"de", "di"}, {"KUN"}, {"ICHI", "ITSU"}, {"HUAN", "YUAN"}}};
    set(c);
    std::vector<std::string> list{"before"};
    data.getPronounceData(list, 100, kMandarin);
    data.getPronounceData(list, 100, kMandarin);
    EXPECT_EQ(list, (std::vector<std::string>{"before", "HUAN", "YUAN", "HUAN", "YUAN"}));
    std::vector<std::string> on;
    EXPECT_EQ(data.getPronounceData(on, 100, kOn), (std::vector<std::string>{"ICHI", "ITSU"}));
    for (int prop : {kTotal, kHanYu, kUnicode, 6, 11, -1, 12}) {
        std::vector<std::string> unchanged{"x"};
        EXPECT_EQ(data.getPronounceData(unchanged, 100, prop), std::vector<std::string>{"x"})
            << prop;
    }
}

TEST_F(OneChar, HanYuPosition) {
    Char c;
    c.hanYu.volume = 6;
    c.hanYu.page = 65535;
    c.hanYu.position = 13;
    c.hanYu.isVirtual = 1;
    set(c);
    int parts[4] = {0, 0, 0, 0};
    // getkHanYuData returns 0 when a position is found, and the page 65535 comes back at its full
    // 16 bits.
    EXPECT_EQ(data.getkHanYuData(100, &parts[0], &parts[1], &parts[2], &parts[3]), 0);
    EXPECT_EQ(parts[0], 6);
    EXPECT_EQ(parts[1], 65535);
    EXPECT_EQ(parts[2], 13);
    EXPECT_EQ(parts[3], 1);
    // Null pointers are passed over rather than written through.
    int page = 0;
    EXPECT_EQ(data.getkHanYuData(100, nullptr, &page, nullptr, nullptr), 0);
    EXPECT_EQ(page, 65535);
}

TEST(Queries, ListsShorterThanTheRange) {
    // Code points 10 to 19; 5 reading sets, 3 character records, 2 dictionary
    // positions.
    Char c;
    c.total = 7;
    c.readings[3] = {"m"};
    c.hanYu.volume = 1;
    BlockBuilder block(10, 19);
    // The three lists are filled on their own, so each may stop short of the block's ten code
    // points; code point 10 + i takes entry i of each list.
    for (int i = 0; i < 5; ++i) {
        block.readingSet({c.readings.begin(), c.readings.end()});
    }
    for (int i = 0; i < 3; ++i) {
        block.record(c.total, c.flags, c.radStrokes);
    }
    block.hanYu(1, 0, 0, 0).hanYu(1, 0, 0, 0);
    VarnokData data;
    data.blocks.push_back(block.build());

    // 12 is the third code point and has the third record. 13 has none, so totalStrokes gives -1,
    // while getNumVals gives 0 because a block still covers 13.
    EXPECT_EQ(data.totalStrokes(12), 7);
    EXPECT_EQ(data.totalStrokes(13), -1);
    EXPECT_EQ(data.getNumVals(13, kTotal), 0) << "a block but no record";
    EXPECT_EQ(data.getNumVals(14, kMandarin), 1) << "reading counts need only the reading set";
    EXPECT_EQ(data.getNumVals(15, kMandarin), 0);
    std::vector<std::string> list;
    EXPECT_EQ(data.getPronounceData(list, 12, kMandarin), std::vector<std::string>{"m"});
    list.clear();
    EXPECT_TRUE(data.getPronounceData(list, 14, kMandarin).empty()) << "readings need a record too";
    int volume = 0;
    // Code point 11 takes the second of two positions, and 12 has none, so it gives -1. One int
    // receives all four outputs because only the result is checked.
    EXPECT_EQ(data.getkHanYuData(11, &volume, &volume, &volume, &volume), 0);
    EXPECT_EQ(data.getkHanYuData(12, &volume, &volume, &volume, &volume), -1);
    // 19 is the block's last code point and still answers 0; 20 lies outside the block and gives
    // -1.
    EXPECT_EQ(data.getNumVals(19, kMandarin), 0);
    EXPECT_EQ(data.getNumVals(20, kMandarin), -1);
}

// Blocks are asked in the order they were pushed. 10 to 20 answers 17 with a total of 1 even
// though 15 to 30 also covers it, and 21 falls to the second block's entry 6. A block whose first
// code point exceeds its last covers nothing, so 38 gives -1.
TEST(Queries, FirstBlockWinsWhereRangesOverlap) {
    Char a;
    a.total = 1;
    Char b;
    b.total = 2;
    VarnokData data;
    data.blocks.push_back(makeBlock(10, 20, std::vector<Char>(11, a)));
    data.blocks.push_back(makeBlock(15, 30, std::vector<Char>(16, b)));
    data.blocks.push_back(makeBlock(40, 35, std::vector<Char>(6, a)));  // an empty range
    EXPECT_EQ(data.totalStrokes(9), -1);
    EXPECT_EQ(data.totalStrokes(10), 1);
    EXPECT_EQ(data.totalStrokes(17), 1);
    EXPECT_EQ(data.totalStrokes(20), 1);
    EXPECT_EQ(data.totalStrokes(21), 2);
    EXPECT_EQ(data.totalStrokes(30), 2);
    EXPECT_EQ(data.totalStrokes(31), -1);
    EXPECT_EQ(data.totalStrokes(38), -1);
}

// -3 is entry 2 of the block that starts at -5. INT_MAX is found in a block that ends at INT_MAX,
// and INT_MIN and 0 lie in no block. 0xFFFFFFFD read as an int is -3, so getkHanYuData reaches the
// same entry and its page 9.
TEST(Queries, CodePointsCompareAsSignedNumbers) {
    Char c;
    c.total = 3;
    c.hanYu.page = 9;
    VarnokData data;
    data.blocks.push_back(makeBlock(-5, -1, std::vector<Char>(5, c)));
    data.blocks.push_back(makeBlock(INT_MAX - 1, INT_MAX, std::vector<Char>(2, c)));
    EXPECT_EQ(data.totalStrokes(-3), 3);
    EXPECT_EQ(data.totalStrokes(INT_MAX), 3);
    EXPECT_EQ(data.totalStrokes(INT_MIN), -1);
    EXPECT_EQ(data.totalStrokes(0), -1);
    int parts[4] = {0, 0, 0, 0};
    // The handle passes getkHanYuData's unsigned code point on as signed.
    EXPECT_EQ(data.getkHanYuData(static_cast<int>(0xFFFFFFFDu), &parts[0], &parts[1], &parts[2],
                                 &parts[3]),
              0);
    EXPECT_EQ(parts[1], 9);
}

TEST(Queries, ListsLongerThanTheFileCanCountAnswerWhole) {
    // The import keeps every CID entry and every reading; a record stores N
    // as 255 from 255 entries on, and a reading set stores larger counts and
    // lengths at full width.
    struct Case {
        const char* description;
        int cids;
        int readings;
        std::size_t readingLength;
    };
    const Case cases[] = {
        {"254 of each", 254, 254, 254},
        {"255 of each", 255, 255, 255},
        {"256 of each", 256, 256, 256},
        {"a thousand of each", 1000, 1000, 500},
    };
    for (const Case& t : cases) {
        Char c;
        c.flags = kFlagZefra | 0x01;
        c.radStrokes = {rs(1, 2)};
        for (int i = 0; i < t.cids; ++i) {
            // CIDs from 1000 upwards stay within 16 bits and the radicals i % 200 within 8 bits,
            // so only the counts cross the limits.
            c.cids.push_back(cidEntry(1000 + i, i % 200, 3, 4));
        }
        c.readings[1].assign(static_cast<std::size_t>(t.readings), "r");
        // The last reading is stretched to readingLength characters, so 254, 255, 256 and 500 fall
        // on both sides of 255.
        c.readings[1].back() = std::string(t.readingLength, 'x');
        // kOn follows kKun, so reading "after" checks the list that comes behind the long one.
        c.readings[2] = {"after"};
        c.hanYu.page = 77;
        VarnokData data;
        // The block holds two identical characters, so the answers at 101 check the entries that
        // follow the long lists as well as the long lists themselves.
        data.blocks.push_back(makeBlock(100, 101, {c, c}));
        for (int cp : {100, 101}) {
            SCOPED_TRACE(t.description + std::string(" at ") + std::to_string(cp));
            EXPECT_EQ(data.getNumVals(cp, kZefra), t.cids);
            EXPECT_EQ(data.getZefraCID(cp, t.cids - 1), 1000 + t.cids - 1);
            EXPECT_EQ(data.getZefraCID(cp, t.cids), -1);
            EXPECT_EQ(data.radix(cp, kZefra, t.cids - 1), (t.cids - 1) % 200);
            EXPECT_EQ(data.radix(cp, kUnicode, 0), 1);
            EXPECT_EQ(data.getNumVals(cp, kKun), t.readings);
            std::vector<std::string> list;
            data.getPronounceData(list, cp, kKun);
            EXPECT_EQ(list, c.readings[1]);
            list.clear();
            EXPECT_EQ(data.getPronounceData(list, cp, kOn), std::vector<std::string>{"after"});
            int page = 0;
            EXPECT_EQ(data.getkHanYuData(cp, nullptr, &page, nullptr, nullptr), 0);
            EXPECT_EQ(page, 77);
        }
    }
}

// CIDs 656 and 1124 share one slot: a store to either is read back through both, and the later
// store wins. Only 656 and 1124 to 23057 are kept, and 23057 fills the table's last slot. Any
// other CID, 0 and UINT_MAX included, stores nothing and reads -1, and 656's value survives those
// stores.
TEST(Queries, CidTable) {
    VarnokData data;
    EXPECT_EQ(data.getUTF32ForCID(1124), -1) << "never stored";
    EXPECT_EQ(data.getUTF32ForCID(5000), -1);
    data.storeCid(656, 0x4E00);
    EXPECT_EQ(data.getUTF32ForCID(1124), 0x4E00);
    data.storeCid(1124, 0x4E01);
    EXPECT_EQ(data.getUTF32ForCID(656), 0x4E01);
    EXPECT_EQ(data.getUTF32ForCID(1124), 0x4E01);
    data.storeCid(23057, 0x4E02);
    EXPECT_EQ(data.getUTF32ForCID(23057), 0x4E02);
    EXPECT_EQ(data.cidTable.back(), 0x4E02);
    for (unsigned cid : {0u, 655u, 657u, 1123u, 23058u, 65535u, UINT_MAX}) {
        data.storeCid(cid, 0x4E03);
        EXPECT_EQ(data.getUTF32ForCID(cid), -1) << cid;
    }
    EXPECT_EQ(data.getUTF32ForCID(656), 0x4E01);
}

}  // namespace
