// Import of the Unicode Han database text file, through the public handle, on
// files that the tests write.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "AllocationFailure.h"
#include "TestFiles.h"

using namespace std::string_literals;
using norvane::VarnokMgr;
using norvane::varnokPropT;

namespace {

// Code point U+4E00, used by every case that imports a single record and then queries it.
constexpr int kCp = 0x4E00;

// One kRSZefra_Japan1_6 entry, in the order of the text form C+cid+radical.form.residual, so that
// expected values can be copied from the input line.
struct Cid {
    int cid;
    int radical;
    int formStrokes;
    int residual;
    bool operator==(const Cid& other) const {
        return cid == other.cid && radical == other.radical && formStrokes == other.formStrokes &&
               residual == other.residual;
    }
};

// Prints an entry the way the input spells it, so a failed comparison shows a value like
// C+1124+7.2.4 that can be matched against the test line.
std::ostream& operator<<(std::ostream& out, const Cid& c) {
    return out << "C+" << c.cid << "+" << c.radical << "." << c.formStrokes << "." << c.residual;
}

// Rebuilds each Zefra entry from four separate queries on the same index n. The residual is
// derived rather than read: for C+1124+7.2.4, stroke gives 2, so totalZefraStrokes must give 6,
// and 6 - 2 = 4.
std::vector<Cid> cidsOf(VarnokMgr& mgr, int cp) {
    std::vector<Cid> cids;
    // The loop runs over exactly getNumVals entries, so a code point with no Zefra data yields an
    // empty vector.
    const int count = mgr.getNumVals(cp, norvane::kRSZefra_Japan1_6);
    for (int n = 0; n < count; ++n) {
        const int form = mgr.stroke(cp, norvane::kRSZefra_Japan1_6, n);
        cids.push_back({mgr.getZefraCID(cp, n), mgr.radix(cp, norvane::kRSZefra_Japan1_6, n), form,
                        mgr.totalZefraStrokes(cp, n) - form});
    }
    return cids;
}

// Hands getPronounceData an empty list and returns what the call gives back, so each call starts
// with no readings left over.
std::vector<std::string> readingsOf(VarnokMgr& mgr, int cp, varnokPropT prop) {
    std::vector<std::string> list;
    return mgr.getPronounceData(list, cp, prop);
}

// Fills the parts with -9 before the call, so any part the call does not write shows up as -9
// instead of a plausible value. A nonzero return turns the whole answer into four -1s, which keeps
// a failed lookup apart from a record holding zeros.
std::array<int, 4> hanYuOf(VarnokMgr& mgr, int cp) {
    std::array<int, 4> parts{-9, -9, -9, -9};
    if (mgr.getkHanYuData(static_cast<unsigned>(cp), &parts[0], &parts[1], &parts[2], &parts[3]) !=
        0) {
        return {-1, -1, -1, -1};
    }
    return parts;
}

// True when some block holds the code point.
bool covered(VarnokMgr& mgr, int cp) {
    // A covered code point that never had a kHanYu line still counts here, because only -1 is
    // taken to mean that no block holds it.
    return mgr.getNumVals(cp, norvane::kHanYu) != -1;
}

// Fixture that writes each text to a file in the fixture's folder and imports it, so each case
// runs through readVarnok exactly as a user's file would.
class TextImport : public ::testing::Test {
  protected:
    // Imports the text through a new handle; the import must succeed.
    VarnokMgr import(const std::string& text) {
        // Every handle returned here has had one import already checked by importInto. A failure
        // there is reported but does not stop the test.
        VarnokMgr mgr;
        importInto(mgr, text);
        return mgr;
    }
    void importInto(VarnokMgr& mgr, const std::string& text) {
        // The counter gives every import a new file name, so an earlier file in the same test is
        // never overwritten.
        std::string path = folder.write("import-" + std::to_string(++files) + ".txt", text);
        EXPECT_EQ(mgr.readVarnok(&path[0]), 0);
        EXPECT_TRUE(mgr.IsValid());
    }

    varnok_testing::TempDir folder;
    int files = 0;
};

TEST_F(TextImport, RadicalStrokeValuesConvertLikeScanf) {
    struct Case {
        const char* description;
        std::string value;
        int radical;
        int residual;
    };
    // Each value is the kRSKangXi field of one U+4E00 line. The expected numbers keep only their
    // low 8 bits: 300 becomes 300 - 256 = 44, -3 becomes 253, and 4294967297 = 2^32 + 1 becomes 1.
    // The 51-character token is "1." plus 48 zeros plus "7", so it is read whole. With 49 zeros it
    // is 52 characters long, the trailing 7 is cut, and the residual is 0.
    const Case cases[] = {
        {"radical and residual strokes", "120.3", 120, 3},
        {"one apostrophe is passed over", "120'.3", 120, 3},
        {"two apostrophes are passed over", "120''.3", 120, 3},
        {"three apostrophes are passed over", "120'''.3", 120, 3},
        {"apostrophe without a point", "120'3", 120, 0},
        {"\"'.\" only later in the token", "120.3'.4", 120, 0},
        {"\"''.\" later in the token", "120.3''.4", 120, 0},
        {"\"'.\" right behind the point", "120.'.3", 120, 0},
        {"apostrophe, digit, then \"'.\"", "120'3'.4", 120, 0},
        {"\"'.\" twice", "120'.3'.4", 120, 3},
        {"apostrophe at the end", "120'", 120, 0},
        {"radical alone", "7", 7, 0},
        {"point without residual strokes", "7.", 7, 0},
        {"radical that does not convert stops the scan", ".5", 0, 0},
        {"no number at all", "abc", 0, 0},
        {"signs", "+7.-3", 7, 253},
        {"negative radical keeps its low 8 bits", "-1.2", 255, 2},
        {"numbers keep their low 8 bits", "300.258", 44, 2},
        {"beyond 32 bits the low bits stay", "4294967297.1", 1, 1},
        {"beyond 64 bits the number saturates", "99999999999999999999.5", 255, 5},
        {"beyond 64 bits below zero saturates", "-99999999999999999999.5", 0, 5},
        {"no hexadecimal prefix for decimals", "0x1F.2", 0, 0},
        {"leading zeros", "007.0009", 7, 9},
        {"token of 51 characters is read whole", "1." + std::string(48, '0') + "7", 1, 7},
        {"token is cut after 51 characters", "1." + std::string(49, '0') + "7", 1, 0},
        {"second value of a single-value source is ignored", "5.1 6.2", 5, 1},
        {"white space ends the token before the residual", "5. 3", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // A new handle for each case, so no value from an earlier case can answer.
        VarnokMgr mgr = import("U+4E00\tkRSKangXi\t" + c.value + "\n");
        EXPECT_EQ(mgr.radix(kCp, norvane::kRSKangXi, 0), c.radical);
        EXPECT_EQ(mgr.stroke(kCp, norvane::kRSKangXi, 0), c.residual);
    }
}

TEST_F(TextImport, SourceWithoutValueStillCounts) {
    // A recognised radical-stroke line whose value does not convert sets the
    // source with (0, 0).
    VarnokMgr mgr = import("U+4E00\tkRSKanWa\n");
    // The value is missing, yet the source still reads as (0, 0) and not as -1, the answer for a
    // source that was never set.
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSKanWa, 0), 0);
    EXPECT_EQ(mgr.stroke(kCp, norvane::kRSKanWa, 0), 0);
}

TEST_F(TextImport, CharacterWithKangXiAloneHasEmptyOtherParts) {
    VarnokMgr mgr = import("U+4E00\tkRSKangXi\t1.2\n");
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSKangXi, 0), 1);
    EXPECT_EQ(mgr.stroke(kCp, norvane::kRSKangXi, 0), 2);
    // An unset source answers -1 from radix, but its count from getNumVals is 0. The test checks
    // both.
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSUnicode, 0), -1);
    EXPECT_EQ(mgr.getNumVals(kCp, norvane::kRSUnicode), 0);
    EXPECT_EQ(mgr.totalStrokes(kCp), 0);
    for (varnokPropT prop :
         {norvane::kHanyuPinlu, norvane::kJapaneseKun, norvane::kJapaneseOn, norvane::kMandarin}) {
        EXPECT_EQ(mgr.getNumVals(kCp, prop), 0);
    }
    // The code point sits in a block, so the kHanYu lookup succeeds and returns zeros. The -9
    // sentinels would show if any part were left unwritten.
    EXPECT_EQ(hanYuOf(mgr, kCp), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(mgr.getNumVals(kCp, norvane::kRSZefra_Japan1_6), 0);
}

TEST_F(TextImport, RadicalStrokeEntriesStandInSourceOrder) {
    VarnokMgr mgr = import(
        "U+4E00\tkRSJapanese\t4.4\n"
        "U+4E00\tkRSKanWa\t2.2\n"
        "U+4E00\tkRSUnicode\t1.1 9'.9\n"
        "U+4E00\tkRSKanWa\t3.3\n");  // replaces the first kRSKanWa value
    // "1.1 9'.9" gives two kRSUnicode entries, (1, 1) and (9, 9); the apostrophe is passed over as
    // in the scanf cases.
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSUnicode, 0), 1);
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSUnicode, 1), 9);
    EXPECT_EQ(mgr.stroke(kCp, norvane::kRSUnicode, 1), 9);
    EXPECT_EQ(mgr.getNumVals(kCp, norvane::kRSUnicode), 2);
    // kRSKangXi and kRSKorean were never named, so they stay at -1 even though other
    // radical-stroke sources of the same record are set.
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSKangXi, 0), -1);
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSKanWa, 0), 3);
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSKorean, 0), -1);
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSJapanese, 0), 4);
    EXPECT_EQ(mgr.stroke(kCp, norvane::kRSJapanese, 0), 4);
}

TEST_F(TextImport, SecondUnicodeValueIsTheTokenAfterTheWholeFirst) {
    struct Case {
        const char* description;
        std::string value;
        int second;  // radical of the second value, -1 for none
    };
    // The second value is searched for only after the whole first token. A first token cut at 51
    // characters or stopped early by "x" still does not shift where the second value starts. The
    // expected count is 2 when a second value exists and 0 with a single value.
    const Case cases[] = {
        {"two values", "1.2 3.4", 3},
        {"a first token cut after 51 characters", "1." + std::string(60, '0') + "7 3.4", 3},
        {"a first token that stops converting early", "1x.2 3.4", 3},
        {"blanks and tabs between", "1.2 \t 3.4", 3},
        {"white space after the only value", "1.2   ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        VarnokMgr mgr = import("U+4E00\tkRSUnicode\t" + c.value + "\n");
        EXPECT_EQ(mgr.radix(kCp, norvane::kRSUnicode, 0), 1);
        EXPECT_EQ(mgr.radix(kCp, norvane::kRSUnicode, 1), c.second);
        EXPECT_EQ(mgr.getNumVals(kCp, norvane::kRSUnicode), c.second == -1 ? 0 : 2);
    }
}

TEST_F(TextImport, ZefraEntries) {
    struct Case {
        const char* description;
        const char* value;
        std::vector<Cid> expected;
    };
    // Each value is parsed into the expected entries. A V+ entry is kept only when it follows a C+
    // entry. A CID that does not convert becomes 65535, and 70000 keeps its low 16 bits: 70000 -
    // 65536 = 4464. Stroke numbers keep their low 8 bits, so 257 becomes 1, -1 becomes 255 and 300
    // becomes 44.
    const Case cases[] = {
        {"C+ and then V+", "C+1124+7.2.4 V+23057+7.2.4", {{1124, 7, 2, 4}, {23057, 7, 2, 4}}},
        {"a V+ before a C+ is skipped", "V+8267+24.2.4 C+3056+24.2.3", {{3056, 24, 2, 3}}},
        {"V+ between C+ entries is skipped",
         "C+1+1.1.1 V+2+2.2.2 C+3+3.3.3",
         {{1, 1, 1, 1}, {3, 3, 3, 3}}},
        {"CID that does not convert", "C+x", {{65535, 0, 0, 0}}},
        {"numbers that do not convert", "C+12+3", {{12, 3, 0, 0}}},
        {"later entries are read like the first", "C+5+1.2.3 C+6", {{5, 1, 2, 3}, {6, 0, 0, 0}}},
        {"later CID that does not convert", "C+5+1.2.3 C+.", {{5, 1, 2, 3}, {65535, 0, 0, 0}}},
        {"CID keeps its low 16 bits", "C+70000+1.1.1", {{4464, 1, 1, 1}}},
        {"white space before a number is skipped", "C+ 42+1.2.3", {{42, 1, 2, 3}}},
        {"stroke numbers keep their low 8 bits", "C+7+257.-1.300", {{7, 1, 255, 44}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        VarnokMgr mgr = import("U+4E00\tkRSZefra_Japan1_6\t"s + c.value + "\n");
        EXPECT_EQ(cidsOf(mgr, kCp), c.expected);
    }
}

TEST_F(TextImport, ZefraSearchStartsAtTheFieldName) {
    // The field name stands inside the value of a kNote line. Entries are read only from after the
    // name, so C+2000 is neither stored nor entered in the CID table.
    VarnokMgr mgr = import("U+4E00\tkNote\tC+2000+1.1.1 kRSZefra_Japan1_6 C+2001+1.1.1\n");
    EXPECT_EQ(cidsOf(mgr, kCp), (std::vector<Cid>{{2001, 1, 1, 1}}));
    EXPECT_EQ(mgr.getUTF32ForCID(2000), -1);
    EXPECT_EQ(mgr.getUTF32ForCID(2001), kCp);
}

TEST_F(TextImport, JapanFieldUnderAnyPrefix) {
    struct Case {
        const char* description;
        const char* line;
        std::vector<Cid> expected;
    };
    const std::vector<Cid> entry{{2001, 1, 2, 3}};
    // Any non-empty prefix of letters between "kRS" and "_Japan1_6" is accepted, and extra
    // characters after the name are allowed. An empty prefix, a digit or a different tail is
    // refused. Table order still decides: the Zefra name wins over kTotalStrokes, but loses to
    // kRSJapanese and to kRSKangXi, which matches at the start of "kRSKangXiQ".
    const Case cases[] = {
        {"the library's own spelling", "kRSZefra_Japan1_6\tC+2001+1.2.3", entry},
        {"another keeper's prefix", "kRSQuillon_Japan1_6\tC+2001+1.2.3", entry},
        {"a one-letter prefix", "kRSq_Japan1_6\tC+2001+1.2.3", entry},
        {"a prefix that begins like kRSUnicode", "kRSUni_Japan1_6\tC+2001+1.2.3", entry},
        {"more behind the name", "kRSQuillon_Japan1_6x\tC+2001+1.2.3", entry},
        {"no prefix", "kRS_Japan1_6\tC+2001+1.2.3", {}},
        {"a digit in the prefix", "kRSQu1llon_Japan1_6\tC+2001+1.2.3", {}},
        {"another tail", "kRSQuillon_Japan1_5\tC+2001+1.2.3", {}},
        {"names are case-sensitive", "krsquillon_japan1_6\tC+2001+1.2.3", {}},
        {"the name stands in the value", "kNote\tC+2000+1.1.1 kRSQuillon_Japan1_6 C+2001+1.2.3",
         entry},
        {"before kTotalStrokes in the table", "kTotalStrokes\t5 kRSQuillon_Japan1_6 C+2001+1.2.3",
         entry},
        {"after kRSJapanese in the table", "kRSQuillon_Japan1_6\tC+2001+1.2.3 kRSJapanese", {}},
        {"kRSKangXi where both names begin", "kRSKangXiQ_Japan1_6\tC+2001+1.2.3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        VarnokMgr mgr = import("U+4E00\t"s + c.line + "\n");
        EXPECT_EQ(cidsOf(mgr, kCp), c.expected);
        // The CID table follows the entries: CID 2001 maps to U+4E00 only in the cases that
        // produced an entry.
        EXPECT_EQ(mgr.getUTF32ForCID(2001), c.expected.empty() ? -1 : kCp);
    }
}

TEST_F(TextImport, ZefraEntriesFillTheCidTable) {
    VarnokMgr mgr = import(
        "U+4E00\tkRSZefra_Japan1_6\tC+1124+7.2.4 V+23057+7.2.4\n"
        "U+4E01\tkRSZefra_Japan1_6\tC+656+1.1.1 C+23058+1.1.1 C+1123+1.1.1 C+0+1.1.1\n"
        "U+4E02\tkRSZefra_Japan1_6\tC+70000+1.1.1 C+x\n");
    // CID 656 shares the slot of CID 1124; the later store wins.
    EXPECT_EQ(mgr.getUTF32ForCID(1124), 0x4E01);
    // CIDs 1124 and 656 share one slot, so both lookups give the code point stored there last,
    // which is U+4E01.
    EXPECT_EQ(mgr.getUTF32ForCID(656), 0x4E01);
    EXPECT_EQ(mgr.getUTF32ForCID(23057), 0x4E00);
    // Outside the table: kept in the record, in no slot.
    EXPECT_EQ(mgr.getZefraCID(0x4E01, 1), 23058);
    // CID 23058 is kept in U+4E01's record at index 1, but it has no slot, so the reverse lookup
    // gives -1.
    EXPECT_EQ(mgr.getUTF32ForCID(23058), -1);
    EXPECT_EQ(mgr.getUTF32ForCID(1123), -1);
    EXPECT_EQ(mgr.getUTF32ForCID(0), -1);
    // The slot is that of the 16-bit CID kept in the record.
    EXPECT_EQ(mgr.getUTF32ForCID(4464), 0x4E02);
    EXPECT_EQ(mgr.getUTF32ForCID(65535), -1);
    // A CID in range that nothing named.
    EXPECT_EQ(mgr.getUTF32ForCID(5000), -1);

    // With the stores in a different order, U+4E02 writes the shared slot last. Looking up 656
    // then gives U+4E02, even though U+4E02 named CID 1124.
    VarnokMgr reversed = import(
        "U+4E00\tkRSZefra_Japan1_6\tC+1124+7.2.4\n"
        "U+4E01\tkRSZefra_Japan1_6\tC+656+1.1.1\n"
        "U+4E02\tkRSZefra_Japan1_6\tC+1124+1.1.1\n");
    EXPECT_EQ(reversed.getUTF32ForCID(656), 0x4E02);
}

TEST_F(TextImport, TotalStrokes) {
    struct Case {
        const char* value;
        int expected;
    };
    // Only the first token counts, and it keeps its low 8 bits: 300 gives 44 and -1 gives 255.
    // "+5x" stops at the x and gives 5, while a value that does not convert, or is empty, gives 0.
    const Case cases[] = {{"12 11", 12}, {"abc", 0}, {"300", 44}, {"-1", 255}, {"+5x", 5}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        VarnokMgr mgr = import("U+4E00\tkTotalStrokes\t"s + c.value + "\n");
        EXPECT_EQ(mgr.totalStrokes(kCp), c.expected);
    }
    // Two kTotalStrokes lines of the same record: the later value replaces the earlier one.
    VarnokMgr replaced = import("U+4E00\tkTotalStrokes\t12\nU+4E00\tkTotalStrokes\t9\n");
    EXPECT_EQ(replaced.totalStrokes(kCp), 9);
}

TEST_F(TextImport, HanYuPositions) {
    // Only the first position is read. "10001.010" splits into volume 1 (one digit), page 0001,
    // position 01 and virtual flag 0.
    VarnokMgr plain = import("U+4E00\tkHanYu\t10001.010 20002.020\n");
    EXPECT_EQ(hanYuOf(plain, kCp), (std::array<int, 4>{1, 1, 1, 0}));

    // Each line follows a genuine kHanYu line of the same code point: the
    // parts that do not convert keep what that line stored.
    struct Case {
        const char* description;
        const char* line;
        std::array<int, 4> expected;
    };
    // Every case follows "23456.781", which stores volume 2, page 3456, position 78 and flag 1. A
    // part that does not convert keeps that value. Digits are taken in fixed widths: in
    // "1123456.78" the page takes "1234" and the "56" is not used. In "1-001.012" the page "-001"
    // is -1, kept in 16 bits as 65535.
    const Case cases[] = {
        {"another field naming kHanYu in its value",
         "kSemanticVariant\tU+683D<kHanYu:TZ",
         {2, 3456, 78, 1}},
        {"two other values naming kHanYu",
         "kSemanticVariant\tU+5E51<kHanYu:T U+23108<kHanYu:T",
         {2, 3456, 78, 1}},
        {"volume alone", "kHanYu\t9", {9, 3456, 78, 1}},
        {"volume and page", "kHanYu\t91234", {9, 1234, 78, 1}},
        {"page of at most four digits", "kHanYu\t1123456.78", {1, 1234, 78, 1}},
        {"no virtual flag", "kHanYu\t91234.5", {9, 1234, 5, 1}},
        {"position of at most two digits", "kHanYu\t91234.567", {9, 1234, 56, 7}},
        {"a sign fills the volume's one digit", "kHanYu\t-1234.5", {2, 3456, 78, 1}},
        {"negative page keeps its low 16 bits", "kHanYu\t1-001.012", {1, 65535, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // The genuine kHanYu line comes first, so the case line can only overwrite parts of what
        // it stored.
        VarnokMgr mgr = import("U+4E00\tkHanYu\t23456.781\nU+4E00\t"s + c.line + "\n");
        EXPECT_EQ(hanYuOf(mgr, kCp), c.expected);
    }
}

TEST_F(TextImport, Readings) {
    // Readings are split on blanks, tabs and line feeds. A parenthesised frequency such as "(75)"
    // is dropped, so "(5)" leaves an empty reading. Other bytes, including UTF-8 and a vertical
    // tab, stay inside the reading.
    VarnokMgr mgr = import(
        "U+4E00\tkHanyuPinlu\tde(75) di(15)\n"
        "U+4E01\tkMandarin\tHUAN YUAN\n"
        "U+4E02\tkMandarin\tA  B\tC \n"
        "U+4E03\tkHanyuPinlu\t(5) x(\n"
        "U+4E04\tkMandarin\tqi\xC5\xAB A\vB\n"
        "U+4E05\tkJapaneseOn\tICHI\n"
        "U+4E05\tkJapaneseOn\tITSU\n");
    using V = std::vector<std::string>;
    EXPECT_EQ(readingsOf(mgr, 0x4E00, norvane::kHanyuPinlu), (V{"de", "di"}));
    EXPECT_EQ(readingsOf(mgr, 0x4E01, norvane::kMandarin), (V{"HUAN", "YUAN"}));
    EXPECT_EQ(readingsOf(mgr, 0x4E02, norvane::kMandarin), (V{"A", "B", "C"}));
    EXPECT_EQ(readingsOf(mgr, 0x4E03, norvane::kHanyuPinlu), (V{"", "x"}));
    // Bytes are kept as they stand; only space, tab and line feed separate.
    EXPECT_EQ(readingsOf(mgr, 0x4E04, norvane::kMandarin), (V{"qi\xC5\xAB", "A\vB"}));
    // Two kJapaneseOn lines of one code point add up to one list instead of the second replacing
    // the first.
    EXPECT_EQ(readingsOf(mgr, 0x4E05, norvane::kJapaneseOn), (V{"ICHI", "ITSU"}));
    EXPECT_EQ(mgr.getNumVals(0x4E05, norvane::kJapaneseOn), 2);
}

TEST_F(TextImport, ReadingListsInAnyLineOrder) {
    // The four reading fields of one record are interleaved. Each list keeps its own entries in
    // file order, and a field never named stays empty.
    VarnokMgr mgr = import(
        "U+4E00\tkMandarin\tM1\n"
        "U+4E00\tkHanyuPinlu\tP1(3)\n"
        "U+4E00\tkJapaneseOn\tO1 O2\n"
        "U+4E00\tkMandarin\tM2\n"
        "U+4E00\tkJapaneseKun\tK1\n"
        "U+4E00\tkHanyuPinlu\tP2\n"
        "U+4E01\tkJapaneseKun\tNEXT\n"
        "U+4E01\tkHanyuPinlu\tFIRST\n");
    using V = std::vector<std::string>;
    EXPECT_EQ(readingsOf(mgr, kCp, norvane::kHanyuPinlu), (V{"P1", "P2"}));
    EXPECT_EQ(readingsOf(mgr, kCp, norvane::kJapaneseKun), (V{"K1"}));
    EXPECT_EQ(readingsOf(mgr, kCp, norvane::kJapaneseOn), (V{"O1", "O2"}));
    EXPECT_EQ(readingsOf(mgr, kCp, norvane::kMandarin), (V{"M1", "M2"}));
    EXPECT_EQ(readingsOf(mgr, 0x4E01, norvane::kHanyuPinlu), (V{"FIRST"}));
    EXPECT_EQ(readingsOf(mgr, 0x4E01, norvane::kJapaneseKun), (V{"NEXT"}));
    EXPECT_EQ(readingsOf(mgr, 0x4E01, norvane::kMandarin), V{});
}

TEST_F(TextImport, ListsAreKeptWholeAndOnlyTheBinaryFileRefusesThem) {
    std::string line;
    // 150 readings per line and two lines give 300, more than a byte can count. The nine Zefra
    // lines give 9 x 30 = 270 entries.
    for (int i = 0; i < 150; ++i) {
        line += " r";
    }
    std::string text = "U+4E00\tkMandarin\t" + line + "\nU+4E00\tkMandarin\t" + line + "\n";
    // Nine lines of 30 entries; line i names the CIDs 2000 + 100 i + j.
    for (int i = 0; i < 9; ++i) {
        text += "U+4E00\tkRSZefra_Japan1_6\t";
        for (int j = 0; j < 30; ++j) {
            text += "C+" + std::to_string(2000 + 100 * i + j) + "+1.1.1 ";
        }
        text += "\n";
    }
    text += "U+4E01\tkRSUnicode\t1.0\n";
    // The import itself keeps both lists whole; only writing the binary file refuses them.
    VarnokMgr mgr = import(text);
    EXPECT_EQ(mgr.getNumVals(kCp, norvane::kMandarin), 300);
    EXPECT_EQ(readingsOf(mgr, kCp, norvane::kMandarin), std::vector<std::string>(300, "r"));
    EXPECT_EQ(mgr.getNumVals(kCp, norvane::kRSZefra_Japan1_6), 270);
    // Entry 269 is the last one, j = 29 of line i = 8: 2000 + 100 x 8 + 29 = 2829.
    EXPECT_EQ(mgr.getZefraCID(kCp, 269), 2829);
    EXPECT_EQ(mgr.getUTF32ForCID(2829), kCp);
    EXPECT_EQ(mgr.radix(0x4E01, norvane::kRSUnicode, 0), 1);

    // The binary file counts both in a byte: refused, and no file is made.
    std::string binary = folder.file("long-lists.bin");
    // A write with 1 makes the binary file and one with 0 makes the text listing. Here the binary
    // write returns -1 and leaves no file behind.
    EXPECT_EQ(mgr.write(&binary[0], 1), -1);
    EXPECT_FALSE(std::ifstream(binary).good());
    // The listing has every one.
    std::string listing = folder.file("long-lists.txt");
    ASSERT_EQ(mgr.write(&listing[0], 0), 0);
    std::ifstream in(listing);
    std::string mandarin;
    std::string zefra;
    for (std::string l; std::getline(in, l);) {
        // The listing writes code points in lower-case hexadecimal, so each line is matched on
        // "U+4e00".
        if (l.rfind("U+4e00\tkMandarin\t", 0) == 0) {
            mandarin = l;
        } else if (l.rfind("U+4e00\tkRSZefra_Japan1_6\t", 0) == 0) {
            zefra = l;
        }
    }
    std::string allReadings = "r";
    for (int i = 1; i < 300; ++i) {
        allReadings += " r";
    }
    EXPECT_EQ(mandarin, "U+4e00\tkMandarin\t" + allReadings);
    // The listing writes the first entry as C+ and each later one as V+, so 270 entries give 269 V
    // characters. The line ends in the 13 characters "V+2829+1.1.1 ".
    EXPECT_EQ(std::count(zefra.begin(), zefra.end(), 'V'), 269);
    EXPECT_EQ(zefra.substr(zefra.size() - 13), "V+2829+1.1.1 ");
}

TEST_F(TextImport, FieldRecognition) {
    // The first name of the table that occurs anywhere in the line decides.
    VarnokMgr mgr = import(
        "U+4E00\tkTotalStrokes\t5 kRSUnicode\n"
        "U+4E01\tkDefinition\tsee kMandarin\n"
        "U+4E02\tkrsunicode\t5.1\n"
        "U+4E03\tkJapaneseKun DERU\n"
        "U+4E04\tkJapaneseKun\tDERU\n"
        "U+4E05\tkJapaneseOn DERU\n"
        "U+4E06\tkHanYuX\t10001.010\n"
        "U+4E07\tkHanYu\t10001.010 kRSKangXi\n"
        "U+4E08 \tkRSKanWa\t3.0\n");
    // kRSUnicode comes earlier in the table than kTotalStrokes, so this line is read as a
    // kRSUnicode value. The radical is 5 and no total is stored.
    EXPECT_EQ(mgr.radix(0x4E00, norvane::kRSUnicode, 0), 5);
    EXPECT_EQ(mgr.totalStrokes(0x4E00), 0);
    // In this line kMandarin appears only inside the value text. It still decides the field, and
    // the whole value becomes two readings.
    EXPECT_EQ(readingsOf(mgr, 0x4E01, norvane::kMandarin),
              (std::vector<std::string>{"see", "kMandarin"}));
    EXPECT_FALSE(covered(mgr, 0x4E02)) << "names are case-sensitive";
    EXPECT_FALSE(covered(mgr, 0x4E03)) << "kJapaneseKun needs a tab behind it";
    EXPECT_EQ(readingsOf(mgr, 0x4E04, norvane::kJapaneseKun), std::vector<std::string>{"DERU"});
    EXPECT_FALSE(covered(mgr, 0x4E05)) << "kJapaneseOn needs a tab behind it";
    // "kHanYuX" still matches kHanYu, and its value is read like the plain kHanYu case.
    EXPECT_EQ(hanYuOf(mgr, 0x4E06), (std::array<int, 4>{1, 1, 1, 0}));
    // A name behind the value that comes earlier in the table than the one
    // after the tab decides; the value is read as that field's.
    EXPECT_EQ(mgr.radix(0x4E07, norvane::kRSKangXi, 0), 10001 & 0xFF);
    // The kRSKangXi reading of "10001.010" gives radical 10001 & 0xFF = 17 and residual 10, and
    // nothing is stored for kHanYu.
    EXPECT_EQ(mgr.stroke(0x4E07, norvane::kRSKangXi, 0), 10);
    EXPECT_EQ(hanYuOf(mgr, 0x4E07), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(mgr.radix(0x4E08, norvane::kRSKanWa, 0), 3) << "a blank before the tab";
}

TEST_F(TextImport, CodePoints) {
    struct Case {
        const char* description;
        const char* prefix;
        int cp;
    };
    // The code point is converted like a base-16 scanf number and kept in 32 bits. "U+FFFFFFFF"
    // and anything past 64 bits give -1, "U+100004E00" keeps its low 32 bits 0x4E00, and "U+0x"
    // gives 0.
    const Case cases[] = {
        {"upper case", "U+4E00", 0x4E00},
        {"lower case", "U+4e0a", 0x4E0A},
        {"white space before the digits", "U+ 4E00", 0x4E00},
        {"hexadecimal prefix", "U+0x4E00", 0x4E00},
        {"prefix without digits is zero", "U+0x", 0},
        {"plus sign", "U++4E00", 0x4E00},
        {"minus sign", "U+-1", -1},
        {"beyond 32 bits the low bits stay", "U+100004E00", 0x4E00},
        {"beyond 64 bits the number saturates", "U+1FFFFFFFFFFFFFFFF", -1},
        {"zero", "U+0", 0},
        {"largest", "U+7FFFFFFF", 0x7FFFFFFF},
        {"eight digits", "U+FFFFFFFF", -1},
        {"nine digits", "U+000004E00", 0x4E00},
        {"upper-case prefix", "U+0X4E00", 0x4E00},
        {"a blank between the digits and the tab", "U+4E00 ", 0x4E00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // The code point is found through the kRSKangXi value it was given, not by reading back
        // the prefix.
        VarnokMgr mgr = import(c.prefix + "\tkRSKangXi\t5.1\n"s);
        EXPECT_EQ(mgr.radix(c.cp, norvane::kRSKangXi, 0), 5);
    }
}

TEST_F(TextImport, LinesWithoutACodePointArePassedOver) {
    // No valid code point is read from these starts. That includes a prefix with no digits,
    // lower-case "u+", a leading blank or "#", and "U+" with the line break right behind it.
    const char* lines[] = {"U+", "U+G1", "U+-", "U+ ", "u+4E01", " U+4E01", "#U+4E01", "U+\n"};
    for (const char* bad : lines) {
        SCOPED_TRACE(bad);
        // The line neither starts a record nor ends the one of U+4E00.
        VarnokMgr mgr =
            import("U+4E00\tkRSKangXi\t1.1\n"s + bad + "\tkMandarin\tQ\nU+4E00\tkMandarin\tA\n");
        // U+4E00's record keeps its radical, and the later U+4E00 line still adds its reading,
        // because the bad line neither ended the record nor added "Q".
        EXPECT_EQ(mgr.radix(kCp, norvane::kRSKangXi, 0), 1);
        EXPECT_EQ(readingsOf(mgr, kCp, norvane::kMandarin), std::vector<std::string>{"A"});
        EXPECT_FALSE(covered(mgr, 0));
        EXPECT_FALSE(covered(mgr, 0x4E01));
    }
}

TEST_F(TextImport, BlocksFollowConsecutiveRecordedCodePoints) {
    VarnokMgr mgr = import(
        "# three, a gap of two, then two\n"
        "U+4E00\tkRSUnicode\t1.0\n"
        "U+4E01\tkRSUnicode\t2.0\n"
        "\n"
        "U+4E02\tkRSUnicode\t3.0\n"
        "U+4E05\tkRSUnicode\t4.0\n"
        "U+4E06\tkRSUnicode\t5.0\n");
    // A blank line does not split a block, so U+4E00 to U+4E02 form one block. U+4E03 and U+4E04
    // were never named, so they answer -1 and are not covered; U+4E07 lies after the last block.
    const int radicals[] = {1, 2, 3, -1, -1, 4, 5, -1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(mgr.radix(0x4E00 + i, norvane::kRSUnicode, 0), radicals[i]) << i;
        EXPECT_EQ(covered(mgr, 0x4E00 + i), radicals[i] != -1) << i;
    }
}

TEST_F(TextImport, OutOfOrderCodePointsKeepTheirOwnRecords) {
    struct Case {
        const char* description;
        const char* text;
        std::vector<std::pair<int, int>> radicals;  // code point, kRSKangXi radical or -1
    };
    // A code point that comes back after another one does not reopen its record; the first record
    // answers. A code point whose lines match no field still counts as present in the file, but it
    // is not covered. The largest case reaches both ends of the int range.
    const Case cases[] = {
        {"descending",
         "U+4E01\tkRSKangXi\t2.0\nU+4E00\tkRSKangXi\t1.0\nU+4E02\tkRSKangXi\t3.0\n",
         {{0x4E00, 1}, {0x4E01, 2}, {0x4E02, 3}}},
        {"repeated after another code point: the first record answers",
         "U+4E00\tkRSKangXi\t1.0\nU+4E01\tkCangjie\tM\nU+4E00\tkRSKangXi\t2.0\n",
         {{0x4E00, 1}, {0x4E01, -1}}},
        {"code point without any of the fields in between",
         "U+4E00\tkRSKangXi\t1.0\nU+4E01\tkCangjie\tM\nU+4E02\tkRSKangXi\t3.0\n",
         {{0x4E00, 1}, {0x4E01, -1}, {0x4E02, 3}}},
        {"unrecognised lines first",
         "U+4E00\tkCangjie\tM\nU+4E00\tkRSKangXi\t1.0\nU+4E01\tkCangjie\tM\n"
         "U+4E01\tkRSKangXi\t2.0\n",
         {{0x4E00, 1}, {0x4E01, 2}}},
        {"code point zero", "U+0\tkRSKangXi\t5.0\nU+1\tkRSKangXi\t6.0\n", {{0, 5}, {1, 6}}},
        {"the file ends with a code point without the fields",
         "U+4E00\tkRSKangXi\t1.0\nU+4E01\tkCangjie\tM\n",
         {{0x4E00, 1}, {0x4E01, -1}}},
        {"the file ends with a comment", "U+4E00\tkRSKangXi\t1.0\n# end\n", {{0x4E00, 1}}},
        {"the largest code point",
         "U+7FFFFFFF\tkRSKangXi\t5.0\nU+-80000000\tkRSKangXi\t6.0\n",
         {{0x7FFFFFFF, 5}, {-0x7FFFFFFF - 1, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        VarnokMgr mgr = import(c.text);
        for (const auto& [cp, radical] : c.radicals) {
            EXPECT_EQ(mgr.radix(cp, norvane::kRSKangXi, 0), radical) << std::hex << cp;
            EXPECT_EQ(covered(mgr, cp), radical != -1) << std::hex << cp;
        }
    }
}

TEST_F(TextImport, LineLengthsAndEnds) {
    const std::string head = "U+4E00\tkMandarin\tA";
    // The head plus padding is exactly 511 characters, the longest line that is still read.
    const std::string longest = head + std::string(511 - head.size(), ' ');
    using V = std::vector<std::string>;
    struct Case {
        const char* description;
        std::string text;
        V readings;       // of U+4E00
        int nextRadical;  // kRSKangXi radical of U+4E02
    };
    // One character more than 511 makes the whole line passed over, and its continuation is not
    // read as a line of its own. That is why U+4E02 gives -1 in the fourth case. A CR is removed
    // only right before the line end or at the end of the file, and a NUL byte ends the text.
    const Case cases[] = {
        {"511 characters are read", longest + "\nU+4E02\tkRSKangXi\t5.0\n", V{"A"}, 5},
        {"511 characters and CR LF are read", longest + "\r\nU+4E02\tkRSKangXi\t5.0\n", V{"A"}, 5},
        {"512 characters are passed over", longest + " \nU+4E02\tkRSKangXi\t5.0\n", V{}, 5},
        {"the rest of a long line is no line of its own",
         longest + "U+4E02\tkRSKangXi\t6.0\nU+4E03\tkRSKangXi\t7.0\n", V{}, -1},
        {"last line without a line break", "U+4E02\tkRSKangXi\t5.0\nU+4E00\tkMandarin\tA", V{"A"},
         5},
        {"last line too long without a line break", "U+4E02\tkRSKangXi\t5.0\n" + longest + "B", V{},
         5},
        {"CR LF line ends", "U+4E00\tkMandarin\tA\r\nU+4E02\tkRSKangXi\t5.0\r\n", V{"A"}, 5},
        {"CR at the end of the file", "U+4E02\tkRSKangXi\t5.0\nU+4E00\tkMandarin\tA\r", V{"A"}, 5},
        {"CR inside a line is kept", "U+4E00\tkMandarin\tA\rB\nU+4E02\tkRSKangXi\t5.0\n", V{"A\rB"},
         5},
        {"a NUL byte ends the line's text", "U+4E00\tkMandarin\tA\0B C\nU+4E02\tkRSKangXi\t5.0\n"s,
         V{"A"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        VarnokMgr mgr = import(c.text);
        EXPECT_EQ(readingsOf(mgr, kCp, norvane::kMandarin), c.readings);
        EXPECT_EQ(mgr.radix(0x4E02, norvane::kRSKangXi, 0), c.nextRadical);
    }
}

TEST_F(TextImport, FileLargerThanOneRead) {
    // Lines of every length cross the boundaries of the importer's reads,
    // long lines that are passed over among them.
    std::string text;
    std::vector<int> totals;
    const int first = 0x20000;
    // The loop builds at least 3 MiB. Every third line ends in CR LF, and every seventh code point
    // also gets a kMandarin line of at least 518 characters. All of those are longer than 511, so
    // all are passed over.
    for (int i = 0; text.size() < 3u * 1024 * 1024; ++i) {
        const int cp = first + i;
        // i % 250 is at most 249, so each expected total fits the 8 bits a total keeps.
        totals.push_back(i % 250);
        char line[64];
        std::snprintf(line, sizeof line, "U+%X\tkTotalStrokes\t%d%s", cp, i % 250,
                      i % 3 == 0 ? "\r\n" : "\n");
        text += line;
        if (i % 7 == 0) {
            std::snprintf(line, sizeof line, "U+%X\tkMandarin\t", cp);
            text += line + std::string(500 + i % 900, 'x') + "\n";
        }
    }
    VarnokMgr mgr = import(text);
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const int cp = first + static_cast<int>(i);
        ASSERT_EQ(mgr.totalStrokes(cp), totals[i]) << std::hex << cp;
        // The code point is covered through its kTotalStrokes line, so the passed-over kMandarin
        // line shows up as a count of 0 and not -1.
        ASSERT_EQ(mgr.getNumVals(cp, norvane::kMandarin), 0) << std::hex << cp;
    }
    EXPECT_FALSE(covered(mgr, first + static_cast<int>(totals.size())));
}

TEST_F(TextImport, EmptyAndCommentOnlyFiles) {
    // An empty file, comments, blank lines, and a line without "U+" all import without error and
    // leave nothing covered.
    for (const char* text : {"", "# comment\n\n#another\n", "\n\n\n", "kRSUnicode\t1.0\n"}) {
        SCOPED_TRACE(text);
        VarnokMgr mgr = import(text);
        EXPECT_TRUE(mgr.IsValid());
        EXPECT_FALSE(covered(mgr, 0));
    }
}

TEST_F(TextImport, FailedOpenLeavesTheDataAlone) {
    VarnokMgr fresh;
    std::string missing = folder.file("missing.txt");
    EXPECT_EQ(fresh.readVarnok(&missing[0]), -1);
    EXPECT_FALSE(fresh.IsValid());
    // A path naming the folder itself also fails to import, just as a missing file and a null path
    // do.
    std::string directory = folder.file("");
    EXPECT_EQ(fresh.readVarnok(&directory[0]), -1);
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_EQ(fresh.readVarnok(nullptr), -1);
    EXPECT_FALSE(fresh.IsValid());

    // On a handle that already holds data, a failed import returns -1, leaves the handle valid and
    // leaves its data unchanged.
    VarnokMgr loaded = import("U+4E00\tkRSKangXi\t1.0\n");
    EXPECT_EQ(loaded.readVarnok(&missing[0]), -1);
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.radix(kCp, norvane::kRSKangXi, 0), 1);
}

TEST_F(TextImport, ImportsAppendAndTheEarlierDataAnswers) {
    VarnokMgr mgr = import("U+4E00\tkRSKangXi\t1.0\n");
    // The second import adds new blocks to the handle. U+4E00 is then held twice, and the earlier
    // block answers.
    importInto(mgr, "U+4E00\tkRSKangXi\t2.0\nU+4E01\tkRSKangXi\t3.0\n");
    EXPECT_EQ(mgr.radix(kCp, norvane::kRSKangXi, 0), 1);
    EXPECT_EQ(mgr.radix(0x4E01, norvane::kRSKangXi, 0), 3);

    // The same file twice: every block twice, the first copy answers.
    std::string path = folder.write("twice.txt", "U+4E00\tkMandarin\tA\n");
    VarnokMgr twice;
    // Both imports of the same file succeed; the lookup then shows the single reading of the first
    // copy.
    EXPECT_EQ(twice.readVarnok(&path[0]), 0);
    EXPECT_EQ(twice.readVarnok(&path[0]), 0);
    EXPECT_EQ(readingsOf(twice, kCp, norvane::kMandarin), std::vector<std::string>{"A"});
}

TEST_F(TextImport, RunningOutOfMemoryKeepsOnlyFinishedBlocks) {
    // Three blocks; the import is made to fail at every allocation in turn.
    const std::string text =
        "U+4E00\tkRSKangXi\t1.0\nU+4E00\tkMandarin\tA B\nU+4E01\tkRSKangXi\t2.0\n"
        "U+4E10\tkRSZefra_Japan1_6\tC+2000+3.1.1\nU+4E10\tkJapaneseOn\tX\n"
        "U+4E11\tkRSKangXi\t4.0\n"
        "U+4E20\tkRSKangXi\t5.0\nU+4E20\tkHanyuPinlu\tP(1)\n";
    std::string path = folder.write("memory.txt", text);
    {
        // This program's operator new serves the shared library only where
        // the dynamic linker binds the library's calls to it (ELF); a Windows
        // DLL keeps the allocator it was linked with.
        VarnokMgr probe;
        // This probe checks first that an injected failure reaches the library at all. If it does
        // not, the whole test is skipped instead of passing without testing anything.
        bool reached = false;
        varnok_test::failAllocationsAfter(0);
        try {
            probe.readVarnok(&path[0]);
        } catch (const std::bad_alloc&) {
            reached = true;
        }
        // Injection is set back to -1 right after the call, so the checks and the skip report that
        // follow run with allocation working.
        varnok_test::failAllocationsAfter(-1);
        if (!reached) {
            GTEST_SKIP() << "allocation failures cannot be injected into the library here: "
                            "it does not allocate through this program's operator new "
                            "(a Windows DLL keeps its own)";
        }
    }
    // The three expected blocks, each with its code points and kRSKangXi radicals. U+4E10 has only
    // Zefra and reading lines, so it answers -1 even when its block is kept.
    const std::vector<std::pair<int, int>> blocks[] = {
        {{0x4E00, 1}, {0x4E01, 2}}, {{0x4E10, -1}, {0x4E11, 4}}, {{0x4E20, 5}}};
    bool sawPartial = false;
    // failAt moves the injected failure one allocation later on each pass. The loop ends at the
    // first import that completes, and the assertion guards against a loop that never ends.
    for (long failAt = 0;; ++failAt) {
        ASSERT_LT(failAt, 1000);
        VarnokMgr mgr;
        bool failed = false;
        int result = 0;
        varnok_test::failAllocationsAfter(failAt);
        try {
            result = mgr.readVarnok(&path[0]);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        varnok_test::failAllocationsAfter(-1);
        // Allocation never failed in this run, so the full data must be present, including the
        // readings and the CID table.
        if (!failed) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(mgr.IsValid());
            EXPECT_EQ(readingsOf(mgr, 0x4E00, norvane::kMandarin),
                      (std::vector<std::string>{"A", "B"}));
            EXPECT_EQ(mgr.getUTF32ForCID(2000), 0x4E10);
            break;
        }
        // A failed import leaves the handle invalid, although blocks finished before the failure
        // stay queryable.
        EXPECT_FALSE(mgr.IsValid());
        // Blocks are kept whole, in file order, or not at all.
        bool previousKept = true;
        int kept = 0;
        // The kept blocks must form a prefix of the file: once one block is missing, every later
        // one must be missing too. Within a block, each code point must be kept or dropped
        // together.
        for (const auto& block : blocks) {
            const bool isKept = covered(mgr, block.front().first);
            EXPECT_TRUE(previousKept || !isKept) << "failing at " << failAt;
            for (const auto& [cp, radical] : block) {
                EXPECT_EQ(covered(mgr, cp), isKept) << "failing at " << failAt;
                EXPECT_EQ(mgr.radix(cp, norvane::kRSKangXi, 0), isKept ? radical : -1);
            }
            previousKept = isKept;
            kept += isKept ? 1 : 0;
        }
        sawPartial = sawPartial || kept > 0;
    }
    // At least one failing run must have kept one or more blocks; otherwise the partial-keeping
    // rule was never exercised.
    EXPECT_TRUE(sawPartial);
}

}  // namespace
