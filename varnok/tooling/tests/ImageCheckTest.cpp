// Damaged copies of the bundled database: the check refuses them, or what
// it accepts answers only values within Unicode's ranges and clean readings.
#include <BinaryFormat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <set>

#include "TestSupport.h"
#include "UnihanText.h"
#include "VarnokTooling.h"

using namespace varnok_testing;
namespace tooling = varnok_tooling;
namespace fmt = norvane_private;

namespace {

// Every answer of a code point within the ranges that the checks apply.
void expectAnswersInRange(const tooling::CharacterData& data, std::size_t mutant) {
    const std::string where =
        "mutant " + std::to_string(mutant) + ", " + tooling::formatCodePoint(data.codePoint);
    for (const auto& source : data.radicalStrokes) {
        for (const tooling::RadicalStrokes& value : source) {
            EXPECT_TRUE(tooling::isRadical(value.radical)) << where;
            EXPECT_TRUE(tooling::isResidualStrokes(value.residualStrokes)) << where;
        }
    }
    EXPECT_TRUE(!data.totalStrokes || tooling::isTotalStrokes(*data.totalStrokes)) << where;
    for (const tooling::CidGlyph& glyph : data.cids) {
        EXPECT_TRUE(tooling::isCidEntry(glyph.cid, glyph.radical, glyph.radicalFormStrokes,
                                        glyph.residualStrokes))
            << where << ", CID " << glyph.cid;
    }
    for (const auto& list : data.readings) {
        for (const std::string& reading : list) {
            EXPECT_TRUE(tooling::isCleanReading(reading.data(), reading.size())) << where;
        }
    }
    if (data.hanYu) {
        const auto& h = *data.hanYu;
        EXPECT_TRUE(tooling::isDictionaryPosition(h.volume, h.page, h.position, h.isVirtual))
            << where;
    }
}

// Where each piece of an image stands: block heads, records, reading sets
// and dictionary positions in file order, with the code point of each.
struct Piece {
    std::int32_t cp;
    std::size_t offset;
    std::size_t size;
    bool blockHead;
    bool operator==(const Piece& o) const {
        return cp == o.cp && offset == o.offset && size == o.size && blockHead == o.blockHead;
    }
};

// The pieces of an image the check accepted, which is therefore whole.
std::vector<Piece> layoutOf(const std::string& image) {
    std::vector<Piece> pieces;
    fmt::ImageReader in(image.data(), image.size());
    fmt::ImageHeader header;
    in.readHeader(header);
    for (std::size_t b = 0; b < header.blockCount; ++b) {
        std::size_t from = in.offset();
        fmt::ImageBlockHead head;
        in.readBlockHead(head);
        pieces.push_back({head.first, from, fmt::kBlockHeadSize, true});
        fmt::RecordView record;
        fmt::ReadingSetView set;
        fmt::HanYuValue ref;
        for (std::int32_t i = 0; i < head.records; ++i, from = in.offset()) {
            in.readRecord(record);
            pieces.push_back({head.first + i, from, in.offset() - from, false});
        }
        for (std::int32_t i = 0; i < head.readingSets; ++i, from = in.offset()) {
            in.readReadingSet(set);
            pieces.push_back({head.first + i, from, in.offset() - from, false});
        }
        for (std::int32_t i = 0; i < head.hanYu; ++i, from = in.offset()) {
            in.readDictionaryPosition(ref);
            pieces.push_back({head.first + i, from, in.offset() - from, false});
        }
    }
    return pieces;
}

// The code points whose answers a mutant may change. Records, reading
// sets and positions are loaded each on its own: where the mutant's pieces
// stand as the original's, under the same header and block heads, only the
// code points of changed pieces; otherwise every code point of either.
std::set<std::int32_t> codePointsToAsk(const std::string& original,
                                       const std::vector<Piece>& originalLayout,
                                       const std::string& mutant) {
    const std::vector<Piece> layout = layoutOf(mutant);
    bool sameStructure = layout == originalLayout &&
                         original.compare(0, fmt::kHeaderSize, mutant, 0, fmt::kHeaderSize) == 0;
    std::set<std::int32_t> asked;
    for (std::size_t i = 0; sameStructure && i < layout.size(); ++i) {
        const Piece& piece = layout[i];
        if (original.compare(piece.offset, piece.size, mutant, piece.offset, piece.size) != 0) {
            sameStructure = !piece.blockHead;
            asked.insert(piece.cp);
        }
    }
    if (!sameStructure) {
        for (const std::vector<Piece>* pieces : {&originalLayout, &layout}) {
            for (const Piece& piece : *pieces) {
                asked.insert(piece.cp);
            }
        }
    }
    return asked;
}

bool sameAnswers(const tooling::CharacterData& a, const tooling::CharacterData& b) {
    return tooling::toJson(a) == tooling::toJson(b);
}

TEST(ImageCheck, AcceptedMutantsOfTheDefaultDatabaseAnswerOnlyValuesInRange) {
    const std::string original = readFile(VARNOK_DEFAULT_DATABASE);
    ASSERT_GT(original.size(), fmt::kHeaderSize);
    tooling::Database reference =
        tooling::openDatabaseImage(original.data(), original.size(), "default");
    const std::vector<Piece> originalLayout = layoutOf(original);

    constexpr std::size_t kMutants = 1000;
    constexpr int kLastCid = 23057;
    std::mt19937 random(20241208);
    std::size_t accepted = 0;
    std::size_t differing = 0;
    for (std::size_t m = 0; m < kMutants; ++m) {
        std::string mutant = original;
        const std::size_t changes = 1 + random() % 16;
        for (std::size_t k = 0; k < changes; ++k) {
            const std::size_t at = random() % mutant.size();
            mutant[at] = static_cast<char>(mutant[at] ^ static_cast<char>(1 + random() % 255));
        }
        tooling::Database db;
        try {
            db = tooling::openDatabaseImage(mutant.data(), mutant.size(), "mutant");
        } catch (const tooling::ToolingError&) {
            continue;  // refused
        }
        ++accepted;
        bool differs = false;
        for (std::int32_t cp : codePointsToAsk(original, originalLayout, mutant)) {
            const auto c = static_cast<char32_t>(cp);
            const tooling::CharacterData data = tooling::lookUpCharacter(db.mgr, c);
            expectAnswersInRange(data, m);
            differs = differs || !sameAnswers(data, tooling::lookUpCharacter(reference.mgr, c));
        }
        for (int cid = 0; cid <= kLastCid; ++cid) {
            const int cp = db.mgr.getUTF32ForCID(cid);
            EXPECT_TRUE(cp >= -1 && cp <= 0x10FFFF) << "mutant " << m << ", CID " << cid;
            differs = differs || cp != reference.mgr.getUTF32ForCID(cid);
        }
        differing += differs ? 1 : 0;
    }
    std::cout << "mutants " << kMutants << ", accepted " << accepted
              << ", accepted with an answer unlike the original's " << differing << "\n";
}

}  // namespace
