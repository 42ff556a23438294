// The real Unicode Han databases 15.0 (NORVANE_UNIHAN_FILE) and 17.0
// (NORVANE_UNIHAN17_FILE): the import, the answers for well-known
// characters, the answers for a sample of code points compared with an
// independent reading of the file, and the round trip through the binary
// file and both loaders. Nothing here holds a count of one release: what a
// release holds is read from its file.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BinaryTestSupport.h"

using norvane::VarnokMgr;
using norvane::varnokPropT;

namespace {

// Beyond the last plane of CJK ideographs (plane 3): every code point that
// a release describes lies below.
constexpr int kPastIdeographs = 0x40000;

// The file named by the environment variable (for 17.0, by default the one
// the test run unpacks), or empty when there is none.
std::string unihanFile(const char* variable) {
    // Only the 17.0 variable falls back to the NORVANE_UNIHAN17_TXT path. An unset or empty
    // variable, or a path that cannot be opened for reading, gives an empty string, and the
    // fixture then skips the test.
    const char* path = std::getenv(variable);
    if ((path == nullptr || *path == '\0') && std::string(variable) == "NORVANE_UNIHAN17_FILE") {
        path = NORVANE_UNIHAN17_TXT;
    }
    if (path == nullptr || *path == '\0' || !std::ifstream(path)) {
        return {};
    }
    return path;
}

// Empty pieces are dropped, so two separators in a row, or one at the end, add nothing: "a  b "
// split on ' ' gives {"a", "b"}.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

// A fresh list on each call, because getPronounceData appends to the list it is given.
std::vector<std::string> readingsOf(VarnokMgr& mgr, int cp, varnokPropT prop) {
    std::vector<std::string> list;
    return mgr.getPronounceData(list, cp, prop);
}

// One release's file and its import, made once per release.
class RealData : public ::testing::TestWithParam<const char*> {
  protected:
    // The import runs once per file path and is kept for the whole run, so every test of a release
    // shares it. The stored result lets each test see a failed import instead of importing again.
    // mgr points into the cached entry, which outlives the fixture.
    void SetUp() override {
        path = unihanFile(GetParam());
        if (path.empty()) {
            GTEST_SKIP() << GetParam() << " is unset or names no readable file: a real "
                         << "Unicode Han database is needed for this test";
        }
        std::unique_ptr<Imported>& cached = imports()[path];
        if (!cached) {
            cached = std::make_unique<Imported>();
            cached->result = cached->mgr.readVarnok(&path[0]);
        }
        mgr = &cached->mgr;
        result = cached->result;
    }

    std::string path;
    VarnokMgr* mgr = nullptr;
    int result = -1;

  private:
    struct Imported {
        VarnokMgr mgr;
        int result = -1;
    };
    // A function-local static, so the cache is built on first use and lives until the program
    // ends.
    static std::map<std::string, std::unique_ptr<Imported>>& imports() {
        static std::map<std::string, std::unique_ptr<Imported>> cache;
        return cache;
    }
};

// The name comes from the parameter's index: 0 is the first value, NORVANE_UNIHAN_FILE, named
// Unihan15, and 1 is Unihan17.
INSTANTIATE_TEST_SUITE_P(Releases, RealData,
                         ::testing::Values("NORVANE_UNIHAN_FILE", "NORVANE_UNIHAN17_FILE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "Unihan15" : "Unihan17");
                         });

TEST_P(RealData, ImportsTheWholeFile) {
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(mgr->IsValid());
    EXPECT_TRUE(mgr->VersionCheck(1, 4));
}

// U+4E00 is radical 1 with no residual strokes and one stroke in all. Its one CID entry has form
// strokes 1 and residual 0, so totalZefraStrokes is 1 + 0. U+8FBB has four CID entries that name
// two CIDs twice each, and both CIDs lead back to it.
TEST_P(RealData, WellKnownCharacters) {
    VarnokMgr& m = *mgr;
    EXPECT_EQ(m.radix(0x4E00, norvane::kRSUnicode, 0), 1);
    EXPECT_EQ(m.stroke(0x4E00, norvane::kRSUnicode, 0), 0);
    EXPECT_EQ(m.totalStrokes(0x4E00), 1);
    EXPECT_EQ(m.getNumVals(0x4E00, norvane::kRSZefra_Japan1_6), 1);
    EXPECT_EQ(m.getZefraCID(0x4E00, 0), 1200);
    EXPECT_EQ(m.radix(0x4E00, norvane::kRSZefra_Japan1_6, 0), 1);
    EXPECT_EQ(m.stroke(0x4E00, norvane::kRSZefra_Japan1_6, 0), 1);
    EXPECT_EQ(m.totalZefraStrokes(0x4E00, 0), 1);
    EXPECT_EQ(m.getUTF32ForCID(1200), 0x4E00);
    EXPECT_EQ(readingsOf(m, 0x4E00, norvane::kJapaneseOn),
              (std::vector<std::string>{"ICHI", "ITSU"}));
    int volume = 0, page = 0, position = 0, isVirtual = 0;
    EXPECT_EQ(m.getkHanYuData(0x4E00, &volume, &page, &position, &isVirtual), 0);
    EXPECT_EQ((std::array<int, 4>{volume, page, position, isVirtual}),
              (std::array<int, 4>{1, 1, 1, 0}));

    EXPECT_EQ(m.getNumVals(0x8FBB, norvane::kRSZefra_Japan1_6), 4);
    const int cids[] = {3056, 3056, 8267, 8267};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(m.getZefraCID(0x8FBB, n), cids[n]);
    }
    EXPECT_EQ(m.getUTF32ForCID(3056), 0x8FBB);
    EXPECT_EQ(m.getUTF32ForCID(8267), 0x8FBB);
    // Default preference: the first Japan1 glyph's radical.
    EXPECT_EQ(m.radix(0x8FBB, 0), 24);
    EXPECT_EQ(m.radix(0x8FBB, norvane::kRSUnicode, 0), 162);
}

// What the file says about one code point, read field by field.
struct Expected {
    // Indexed by selectors 0 to 4. An empty optional means the file gives that source no value,
    // and the queries are then expected to answer -1.
    std::array<std::optional<std::pair<int, int>>, 5> sources;  // kRSUnicode .. kRSJapanese
    // The second kRSUnicode value, which the queries are expected to return for n == 1.
    std::optional<std::pair<int, int>> secondUnicode;
    int totalStrokes = 0;
    std::vector<std::array<int, 4>> cids;  // CID, radical, form strokes, residual
    std::array<std::vector<std::string>, 4> readings;
    // Volume, page, position and the virtual flag. They stay zero when the file gives no kHanYu,
    // and the test then expects zeros from the query.
    std::array<int, 4> hanYu{0, 0, 0, 0};
};

// "kRS", letters, "_Japan1_6": the Japan1-6 field under any prefix.
bool isJapanField(const std::string& field) {
    // The middle must hold at least one character, and only ASCII letters: "kRSX_Japan1_6"
    // matches, while "kRS_Japan1_6" and "kRS1_Japan1_6" do not.
    const std::string head = "kRS";
    const std::string tail = "_Japan1_6";
    if (field.size() <= head.size() + tail.size() || field.rfind(head, 0) != 0 ||
        field.compare(field.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const auto letters = field.substr(head.size(), field.size() - head.size() - tail.size());
    return std::all_of(letters.begin(), letters.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Apostrophes are dropped before the value is split at its point, so "120'.3" gives (120, 3).
std::pair<int, int> radicalStroke(std::string value) {
    std::string digits;
    for (char c : value) {
        if (c != '\'') {
            digits += c;
        }
    }
    const std::size_t point = digits.find('.');
    // The records keep the low 8 bits: -3 residual strokes read back as 253.
    return {std::stoi(digits.substr(0, point)) & 0xFF, std::stoi(digits.substr(point + 1)) & 0xFF};
}

TEST_P(RealData, AgreesWithAnIndependentReadingOfTheFile) {
    // Field names map to the selector the queries take for them. 5 is absent because isJapanField
    // recognises the Japan1-6 field under any prefix.
    const std::map<std::string, int> fields = {
        {"kRSUnicode", 0},  {"kRSKangXi", 1},     {"kRSKanWa", 2},    {"kRSKorean", 3},
        {"kRSJapanese", 4}, {"kTotalStrokes", 6}, {"kHanyuPinlu", 7}, {"kJapaneseKun", 8},
        {"kJapaneseOn", 9}, {"kMandarin", 10},    {"kHanYu", 11}};
    std::map<int, Expected> sample;
    // recorded takes every code point that has at least one field read here, sampled or not, and
    // cidTable is filled from every code point as well.
    std::set<int> recorded;
    std::map<unsigned, int> cidTable;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("U+", 0) != 0) {
            continue;
        }
        const std::vector<std::string> parts = split(line, '\t');
        ASSERT_EQ(parts.size(), 3u) << line;
        // The code point is the hexadecimal after "U+": "U+4E00" gives 0x4E00.
        const int cp = std::stoi(parts[0].substr(2), nullptr, 16);
        const std::string& field = parts[1];
        // Unicode's own files give the Japan1-6 field another prefix.
        const bool zefra = isJapanField(field);
        const auto known = fields.find(field);
        if (!zefra && known == fields.end()) {
            continue;
        }
        recorded.insert(cp);
        // Every 61st code point, and those whose other fields name kHanYu.
        const bool sampled = cp % 61 == 0 || cp == 0x4E00 || cp == 0x8FBB || cp == 0x4336 ||
                             cp == 0x363D || cp == 0x3ACE;
        std::vector<std::array<int, 4>> cids;
        if (zefra) {
            // C+ entries in order, then the V+ entries behind the last C+.
            std::vector<std::string> items = split(parts[2], ' ');
            // afterLastC is one past the index of the last C item, or 0 when there is none, in
            // which case every V item is kept. A V item before a C item is skipped: for V, C, V
            // the C and the last V are kept.
            std::size_t afterLastC = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i][0] == 'C') {
                    afterLastC = i + 1;
                }
            }
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (items[i][0] == 'C' || i >= afterLastC) {
                    // After its two-character head, an item is a CID, '+', and three dot-separated
                    // numbers: "C+1200+1.1.0" gives CID 1200, radical 1, form strokes 1 and
                    // residual 0.
                    const std::vector<std::string> numbers = split(items[i].substr(2), '+');
                    const std::vector<std::string> strokes = split(numbers.at(1), '.');
                    cids.push_back({std::stoi(numbers[0]), std::stoi(strokes.at(0)),
                                    std::stoi(strokes.at(1)), std::stoi(strokes.at(2))});
                    unsigned cid = static_cast<unsigned>(cids.back()[0]);
                    // CID 656 is filed under 1124, the slot the two share, and a later code point
                    // with the same CID replaces the earlier one.
                    cidTable[cid == 656 ? 1124 : cid] = cp;
                }
            }
        }
        // Code points that are not sampled stop here, after they have been added to recorded and
        // to the CID table.
        if (!sampled) {
            continue;
        }
        Expected& e = sample[cp];
        const std::vector<std::string> values = split(parts[2], ' ');
        if (zefra) {
            e.cids.insert(e.cids.end(), cids.begin(), cids.end());
            continue;
        }
        const int f = known->second;
        if (f <= 4) {
            // Each source is expected to give its first value; kRSUnicode's second value is kept
            // apart.
            e.sources[static_cast<std::size_t>(f)] = radicalStroke(values.at(0));
            if (f == 0 && values.size() > 1) {
                e.secondUnicode = radicalStroke(values[1]);
            }
        } else if (f == 6) {
            e.totalStrokes = std::stoi(values.at(0));
        } else if (f <= 10) {
            for (std::string value : values) {
                if (f == 7) {
                    // Everything from '(' on is dropped, so "de(12)" becomes "de"; a value with no
                    // '(' is kept whole.
                    value = value.substr(0, value.find('('));
                }
                // f - 7 puts kHanyuPinlu, kJapaneseKun, kJapaneseOn and kMandarin into lists 0 to
                // 3.
                e.readings[static_cast<std::size_t>(f - 7)].push_back(value);
            }
        } else {
            const std::string& v = values.at(0);
            // Only the first kHanYu value is read, by character position: "10001.010" gives volume
            // 1, page 0001, position 01 and virtual 0, which is what U+4E00 expects.
            ASSERT_EQ(v.size(), 9u) << line;
            e.hanYu = {v[0] - '0', std::stoi(v.substr(1, 4)), std::stoi(v.substr(6, 2)),
                       v[8] - '0'};
        }
    }
    // More than 1000 sampled code points, so a file that parsed to almost nothing fails here
    // instead of passing with few checks.
    ASSERT_GT(sample.size(), 1000u);

    // Every code point that has a field holds a record, and no other in the
    // planes of the ideographs does: blocks are the runs of such code points.
    int covered = 0;
    for (int cp = 0; cp < kPastIdeographs; ++cp) {
        // getNumVals answers -1 where no block covers the code point and 0 for kHanYu inside one,
        // so this reads coverage alone.
        const bool inBlock = mgr->getNumVals(cp, norvane::kHanYu) != -1;
        covered += inBlock ? 1 : 0;
        if (inBlock != (recorded.count(cp) == 1)) {
            ADD_FAILURE() << "U+" << std::hex << cp << (inBlock ? " covered" : " not covered");
            // The first disagreement ends the scan, so a shifted block is reported once instead of
            // at every code point.
            break;
        }
    }
    // This also fails when the file records a code point at or beyond kPastIdeographs, which the
    // scan never reaches.
    EXPECT_EQ(static_cast<std::size_t>(covered), recorded.size());

    VarnokMgr& m = *mgr;
    for (const auto& [cp, e] : sample) {
        SCOPED_TRACE("U+" + [](int c) {
            std::ostringstream hex;
            hex << std::hex << std::uppercase << c;
            return hex.str();
        }(cp));
        for (int s = 0; s < 5; ++s) {
            const auto& value = e.sources[static_cast<std::size_t>(s)];
            const auto source = static_cast<varnokPropT>(s);
            EXPECT_EQ(m.radix(cp, source, 0), value ? value->first : -1) << s;
            EXPECT_EQ(m.stroke(cp, source, 0), value ? value->second : -1) << s;
        }
        // n == 1 asks for Unicode's second value, and -1 is expected when the file gives none.
        EXPECT_EQ(m.radix(cp, norvane::kRSUnicode, 1),
                  e.secondUnicode ? e.secondUnicode->first : -1);
        EXPECT_EQ(m.stroke(cp, norvane::kRSUnicode, 1),
                  e.secondUnicode ? e.secondUnicode->second : -1);
        EXPECT_EQ(m.getNumVals(cp, norvane::kRSUnicode), e.secondUnicode ? 2 : 0);
        EXPECT_EQ(m.totalStrokes(cp), e.totalStrokes);

        ASSERT_EQ(m.getNumVals(cp, norvane::kRSZefra_Japan1_6), static_cast<int>(e.cids.size()));
        for (std::size_t n = 0; n < e.cids.size(); ++n) {
            const int i = static_cast<int>(n);
            EXPECT_EQ(m.getZefraCID(cp, i), e.cids[n][0]);
            EXPECT_EQ(m.radix(cp, norvane::kRSZefra_Japan1_6, i), e.cids[n][1]);
            EXPECT_EQ(m.stroke(cp, norvane::kRSZefra_Japan1_6, i), e.cids[n][2]);
            // The expected total is the entry's form strokes plus its residual strokes.
            EXPECT_EQ(m.totalZefraStrokes(cp, i), e.cids[n][2] + e.cids[n][3]);
        }
        for (int list = 0; list < 4; ++list) {
            // kHanyuPinlu plus 0 to 3 walks the four reading properties in the order of
            // Expected::readings.
            const auto prop = static_cast<varnokPropT>(norvane::kHanyuPinlu + list);
            EXPECT_EQ(readingsOf(m, cp, prop), e.readings[static_cast<std::size_t>(list)]);
        }
        // Starting at -1 makes any output the query leaves unwritten differ from every expected
        // value, zeros included.
        std::array<int, 4> hanYu{-1, -1, -1, -1};
        EXPECT_EQ(
            m.getkHanYuData(static_cast<unsigned>(cp), &hanYu[0], &hanYu[1], &hanYu[2], &hanYu[3]),
            0);
        EXPECT_EQ(hanYu, e.hanYu);

        // The default preference: Japan1 glyphs, kRSJapanese, kRSKorean,
        // kRSKanWa, kRSKangXi, kRSUnicode.
        std::optional<std::pair<int, int>> preferred;
        // The expected answer is the first CID entry's radical and form strokes. Without a CID
        // entry, it is the first of sources 4 down to 0 that has a value; assigning an empty
        // optional leaves preferred empty, so the walk goes on.
        if (!e.cids.empty()) {
            preferred = std::make_pair(e.cids[0][1], e.cids[0][2]);
        }
        for (int s : {4, 3, 2, 1, 0}) {
            if (!preferred) {
                preferred = e.sources[static_cast<std::size_t>(s)];
            }
        }
        EXPECT_EQ(m.radix(cp, 0), preferred ? preferred->first : -1);
        EXPECT_EQ(m.stroke(cp, 0), preferred ? preferred->second : -1);
    }

    // The whole CID table.
    for (unsigned cid = 0; cid < 23100; ++cid) {
        const auto slot = cidTable.find(cid == 656 ? 1124 : cid);
        // 656 is read through 1124's key. Only 656 and 1124 to 23057 are expected to answer; any
        // other CID must give -1, even one that the file names.
        const int expected = (cid == 656 || (cid >= 1124 && cid <= 23057)) && slot != cidTable.end()
                                 ? slot->second
                                 : -1;
        EXPECT_EQ(m.getUTF32ForCID(cid), expected) << cid;
    }
}

// Every numeric query that takes a code point, with the selectors that matter.
std::vector<int> numericAnswers(VarnokMgr& mgr, int cp) {
    // Every source and property from 0 to 11 with n from 0 to 2, then the preference queries.
    // Selectors that give nothing are included, so a handle that answers where the import does not
    // is caught too.
    std::vector<int> answers;
    for (int p = norvane::kRSUnicode; p <= norvane::kHanYu; ++p) {
        const auto prop = static_cast<norvane::varnokPropT>(p);
        for (int n = 0; n < 3; ++n) {
            answers.push_back(mgr.radix(cp, prop, n));
            answers.push_back(mgr.stroke(cp, prop, n));
        }
        answers.push_back(mgr.getNumVals(cp, prop));
    }
    for (int n = 0; n < 3; ++n) {
        answers.push_back(mgr.radix(cp, n));
        answers.push_back(mgr.stroke(cp, n));
        answers.push_back(mgr.totalZefraStrokes(cp, n));
        answers.push_back(mgr.getZefraCID(cp, n));
    }
    answers.push_back(mgr.totalStrokes(cp));
    // -2 is never a stored part, so outputs compare alike only when both handles leave them
    // unwritten or write the same values.
    int hanYu[4] = {-2, -2, -2, -2};
    answers.push_back(
        mgr.getkHanYuData(static_cast<unsigned>(cp), &hanYu[0], &hanYu[1], &hanYu[2], &hanYu[3]));
    answers.insert(answers.end(), hanYu, hanYu + 4);
    return answers;
}

std::vector<std::string> allReadings(VarnokMgr& mgr, int cp) {
    std::vector<std::string> list;
    for (int p = norvane::kHanyuPinlu; p <= norvane::kMandarin; ++p) {
        mgr.getPronounceData(list, cp, static_cast<norvane::varnokPropT>(p));
        // "|" closes each property's readings, so a reading that moves to a neighbouring list
        // changes the result.
        list.emplace_back("|");
    }
    return list;
}

// Writes into a fresh TempDir and returns the file's bytes, with 1 for the binary image and 0 for
// the text listing. A failed write is reported, and whatever was read is still returned.
std::string written(VarnokMgr& mgr, int binary) {
    varnok_test::TempDir dir;
    std::string path = dir.file("out");
    EXPECT_EQ(mgr.write(path.data(), binary), 0);
    return varnok_test::readFile(path);
}

// Import, write, load with each loader, every query on every code point,
// write again: the same answers and the same bytes throughout.
TEST_P(RealData, RoundTripThroughTheBinaryFileAnswersAlike) {
    varnok_test::TempDir dir;
    std::string binPath = dir.file("unihan.bin");
    // The binary image of the import; its bytes also feed the buffer loader.
    ASSERT_EQ(mgr->write(binPath.data(), 1), 0);
    std::string bytes = varnok_test::readFile(binPath);

    VarnokMgr fromFile;
    ASSERT_EQ(fromFile.readVarnokBinary(binPath.data()), 0);
    VarnokMgr fromBuf;
    // readVarnokBinaryBuf returns the bytes it consumed, which must be the whole image.
    ASSERT_EQ(fromBuf.readVarnokBinaryBuf(bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    VarnokMgr* loaded[] = {&fromFile, &fromBuf};

    int mismatches = 0;
    // The scan ends once 10 mismatches have been reported.
    for (int cp = 0; cp < kPastIdeographs && mismatches < 10; ++cp) {
        const std::vector<int> expected = numericAnswers(*mgr, cp);
        const std::vector<std::string> expectedReadings = allReadings(*mgr, cp);
        for (VarnokMgr* other : loaded) {
            if (numericAnswers(*other, cp) != expected ||
                allReadings(*other, cp) != expectedReadings) {
                ADD_FAILURE() << "answers differ at U+" << std::hex << cp;
                ++mismatches;
            }
        }
    }
    // The scan runs through 23100, well past the last slot at 23057.
    for (unsigned cid = 0; cid <= 23100; ++cid) {
        ASSERT_EQ(fromFile.getUTF32ForCID(cid), mgr->getUTF32ForCID(cid)) << cid;
        ASSERT_EQ(fromBuf.getUTF32ForCID(cid), mgr->getUTF32ForCID(cid)) << cid;
    }
    EXPECT_TRUE(fromFile.IsValid());
    EXPECT_TRUE(fromBuf.VersionCheck(1, 4));

    // Written again, both loads give the same file, and the same listing.
    EXPECT_TRUE(written(fromFile, 1) == bytes);
    EXPECT_TRUE(written(fromBuf, 1) == bytes);
    const std::string listing = written(*mgr, 0);
    EXPECT_FALSE(listing.empty());
    EXPECT_TRUE(written(fromFile, 0) == listing);
    EXPECT_TRUE(written(fromBuf, 0) == listing);
}

}  // namespace
