// Blocks of the in-memory database built entry by entry, for the tests that
// ask the queries and the writer about shapes of data that no import makes
// (short lists, overlapping ranges, values at the limits).
#ifndef VARNOK_TESTS_BLOCKBUILDER_H
#define VARNOK_TESTS_BLOCKBUILDER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "VarnokData.h"

namespace varnok_test {

using norvane_private::CidValue;
using norvane_private::HanYuValue;
using norvane_private::RadStrokeValue;

// Everything one code point holds.
struct Char {
    std::uint8_t total = 0;
    std::uint8_t flags = 0;
    std::vector<RadStrokeValue> radStrokes;
    std::vector<CidValue> cids;
    std::array<std::vector<std::string>, 4> readings;
    HanYuValue hanYu;
};

inline RadStrokeValue rs(int radical, int residual) {
    return RadStrokeValue{static_cast<std::uint8_t>(radical), static_cast<std::uint8_t>(residual)};
}

inline CidValue cidEntry(int cid, int radical, int form, int residual) {
    return CidValue{static_cast<std::uint16_t>(cid), static_cast<std::uint8_t>(radical),
                    static_cast<std::uint8_t>(form), static_cast<std::uint8_t>(residual)};
}

// A block from first to last; its three lists are filled from the front,
// each on its own, through the library's own way of storing entries.
class BlockBuilder {
  public:
    BlockBuilder(std::int32_t first, std::int32_t last) : first_(first), last_(last) {}

    BlockBuilder& record(std::uint8_t total, std::uint8_t flags,
                         const std::vector<RadStrokeValue>& radStrokes,
                         const std::vector<CidValue>& cids = {}) {
        parts_.addRecord(total, flags, radStrokes.data(), radStrokes.size(), cids.data(),
                         cids.size());
        return *this;
    }
    BlockBuilder& readingSet(const std::vector<std::vector<std::string>>& lists) {
        std::array<std::size_t, 4> counts{};
        std::array<norvane_private::BlockParts::ReadingList, 4> stored;
        for (std::size_t list = 0; list < lists.size(); ++list) {
            counts[list] = lists[list].size();
            for (const std::string& s : lists[list]) {
                norvane_private::BlockParts::addReading(stored[list], s.data(), s.size());
            }
        }
        parts_.addReadingSet(counts, stored);
        return *this;
    }
    BlockBuilder& hanYu(int volume, int page, int position, int isVirtual) {
        parts_.addHanYu(
            HanYuValue{static_cast<std::uint8_t>(volume), static_cast<std::uint16_t>(page),
                       static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(isVirtual)});
        return *this;
    }
    // All three entries of a character.
    BlockBuilder& character(const Char& c) {
        record(c.total, c.flags, c.radStrokes, c.cids);
        readingSet({c.readings.begin(), c.readings.end()});
        return hanYu(c.hanYu.volume, c.hanYu.page, c.hanYu.position, c.hanYu.isVirtual);
    }

    norvane_private::RangeBlock build() const {
        return norvane_private::RangeBlock(first_, last_, parts_);
    }

  private:
    std::int32_t first_;
    std::int32_t last_;
    norvane_private::BlockParts parts_;
};

// A block whose lists hold one entry per character given.
inline norvane_private::RangeBlock makeBlock(std::int32_t first, std::int32_t last,
                                             const std::vector<Char>& chars) {
    BlockBuilder builder(first, last);
    for (const Char& c : chars) {
        builder.character(c);
    }
    return builder.build();
}

}  // namespace varnok_test

#endif  // VARNOK_TESTS_BLOCKBUILDER_H
