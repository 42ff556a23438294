// The shared database: the storage of a block, construction, block lookup
// and the CID table.
#include "VarnokData.h"

#include <algorithm>

namespace norvane_private {

// Tries each group size 2^shift from the largest down and returns the first shift at which every
// group of offsets spans at most 0xFFFF bytes. offsets holds count+1 values (indices 0..count).
// For example, with offsets {0, 40000, 70000} and count 2, shift 2 makes one group spanning 70000
// and fails, while shift 1 makes groups spanning 40000 and 0 and passes. Returning 0 gives one
// offset per group, so every relative value is 0.
unsigned EntryIndex::shiftFor(const std::size_t* offsets, std::size_t count) {
    // Offsets ascend, so a group's widest entry is its last one (entry count
    // closes the last group).
    for (unsigned shift = kMaxShift; shift > 0; --shift) {
        bool fits = true;
        // first must be allowed to equal count, because offset count closes the last entry and may
        // start a group of its own.
        for (std::size_t first = 0; fits && first <= count; first += std::size_t{1} << shift) {
            const std::size_t last = std::min(first + (std::size_t{1} << shift) - 1, count);
            fits = offsets[last] - offsets[first] <= 0xFFFF;
        }
        if (fits) {
            return shift;
        }
    }
    return 0;
}

// Storage layout: (count >> shift) + 1 std::size_t bases, then one std::uint16_t per offset,
// count+1 in all. memcpy writes both arrays, so the bytes need no particular alignment.
EntryIndex::EntryIndex(const std::size_t* offsets, std::size_t count, unsigned shift,
                       unsigned char* storage)
    : bases_(storage),
      rels_(storage + sizeof(std::size_t) * ((count >> shift) + 1)),
      shift_(shift) {
    // Group by group: its base, then each entry's distance from it.
    unsigned char* rels = storage + (rels_ - bases_);
    const std::size_t groupSize = std::size_t{1} << shift;
    for (std::size_t first = 0; first <= count; first += groupSize) {
        const std::size_t base = offsets[first];
        // Group number first >> shift picks which base slot this is.
        std::memcpy(storage + sizeof base * (first >> shift), &base, sizeof base);
        const std::size_t end = std::min(first + groupSize, count + 1);
        for (std::size_t i = first; i < end; ++i) {
            // The 16-bit narrowing is lossless only when shift came from shiftFor for these
            // offsets.
            const auto rel = static_cast<std::uint16_t>(offsets[i] - base);
            std::memcpy(rels + 2 * i, &rel, sizeof rel);
        }
    }
}

void BlockParts::clear() {
    // The leading 0 lets entry i span offsets[i] to offsets[i+1] without a special case for the
    // first entry.
    recordOffsets.assign(1, 0);
    records.clear();
    setOffsets.assign(1, 0);
    sets.clear();
    hanYu.clear();
}

void BlockParts::addRecord(std::uint8_t totalStrokes, std::uint8_t sourceFlags,
                           const RadStrokeValue* radStrokes, std::size_t radStrokeCount,
                           const CidValue* cids, std::size_t cidCount) {
    const std::size_t start = records.size();
    // Each record is a fixed head, then radical/residual byte pairs, then one fixed-size entry per
    // CID.
    records.resize(start + kRecordHeadSize + kRadStrokeSize * radStrokeCount +
                   kCidEntrySize * cidCount);
    unsigned char* p = records.data() + start;
    *p++ = totalStrokes;
    *p++ = sourceFlags;
    *p++ = static_cast<unsigned char>(radStrokeCount);
    // N says 255 for 255 entries or more; the record's extent tells the rest.
    *p++ = static_cast<unsigned char>(std::min(cidCount, kMaxRunLength));
    for (std::size_t k = 0; k < radStrokeCount; ++k) {
        *p++ = radStrokes[k].radical;
        *p++ = radStrokes[k].residual;
    }
    for (std::size_t k = 0; k < cidCount; ++k) {
        *p++ = static_cast<unsigned char>(cids[k].cid);
        *p++ = static_cast<unsigned char>(cids[k].cid >> 8);
        *p++ = cids[k].radical;
        *p++ = cids[k].formStrokes;
        *p++ = cids[k].residual;
    }
    recordOffsets.push_back(records.size());
}

void BlockParts::addReading(ReadingList& list, const char* text, std::size_t length) {
    // Each reading is its length run followed by its raw bytes, with no terminator.
    appendRun(list, length);
    list.insert(list.end(), text, text + length);
}

void BlockParts::addReadingSet(const std::array<std::size_t, kReadingLists>& counts,
                               const std::array<ReadingList, kReadingLists>& lists) {
    // A set without readings takes no bytes.
    if (counts != std::array<std::size_t, kReadingLists>{}) {
        // All run counts come before all list bytes, so a reader decodes the counts first to know
        // where each list ends.
        for (std::size_t count : counts) {
            appendRun(sets, count);
        }
        for (const ReadingList& list : lists) {
            sets.insert(sets.end(), list.begin(), list.end());
        }
    }
    // The offset is pushed even for an empty set, so set i is still found at index i and has zero
    // length.
    setOffsets.push_back(sets.size());
}

void BlockParts::addHanYu(const HanYuValue& ref) {
    // Five bytes per reference, with the page stored low byte first.
    hanYu.insert(hanYu.end(),
                 {ref.volume, static_cast<unsigned char>(ref.page),
                  static_cast<unsigned char>(ref.page >> 8), ref.position, ref.isVirtual});
}

RangeBlock::RangeBlock(std::int32_t first, std::int32_t last, const EntryList& records,
                       const EntryList& sets, const unsigned char* hanYu, std::size_t hanYuCount)
    : first(first),
      last(last),
      recordCount_(records.count),
      setCount_(sets.count),
      hanYuCount_(hanYuCount) {
    // Indexes first, where std::size_t bases are aligned; then the bytes.
    const unsigned recordShift = EntryIndex::shiftFor(records.offsets, records.count);
    const unsigned setShift = EntryIndex::shiftFor(sets.offsets, sets.count);
    const std::size_t recordIndexBytes = EntryIndex::bytesFor(records.count, recordShift);
    const std::size_t setIndexBytes = EntryIndex::bytesFor(sets.count, setShift);
    // Rounds up to a multiple of the alignment, e.g. 13 index bytes with an 8-byte alignment
    // become 16, so the set index's bases start aligned.
    const std::size_t alignedRecordIndex =
        (recordIndexBytes + alignof(std::size_t) - 1) / alignof(std::size_t) * alignof(std::size_t);
    const std::size_t total =
        alignedRecordIndex + setIndexBytes + records.size() + sets.size() + kHanYuSize * hanYuCount;
    // A single allocation holds both indexes, the record bytes, the set bytes and the HanYu bytes,
    // in that order.
    storage_.reset(new unsigned char[total]);
    unsigned char* p = storage_.get();
    recordIndex_ = EntryIndex(records.offsets, records.count, recordShift, p);
    p += alignedRecordIndex;
    setIndex_ = EntryIndex(sets.offsets, sets.count, setShift, p);
    p += setIndexBytes;
    records_ = p;
    // The copy is skipped when the size is zero, so an empty list's byte pointer is never passed
    // to memcpy.
    if (records.size() > 0) {
        std::memcpy(p, records.bytes, records.size());
    }
    p += records.size();
    sets_ = p;
    if (sets.size() > 0) {
        std::memcpy(p, sets.bytes, sets.size());
    }
    p += sets.size();
    hanYu_ = p;
    if (hanYuCount > 0) {
        std::memcpy(p, hanYu, kHanYuSize * hanYuCount);
    }
}

VarnokData::VarnokData() {
    // Default preference: the Japan1 glyph data first, Unicode's own last.
    sourcePreference = {5, 4, 3, 2, 1, 0};
    // A CID that no loaded character names answers "no value".
    cidTable.fill(-1);
}

VarnokData::~VarnokData() = default;

namespace {
// Slot of a CID in the table, or -1 when the table does not cover it.
long cidSlot(unsigned cid) {
    // kAliasCid shares kFirstTableCid's slot, so storing either CID overwrites the value for both.
    if (cid == kAliasCid) {
        cid = kFirstTableCid;
    }
    if (cid < kFirstTableCid || cid > kLastTableCid) {
        return -1;
    }
    return static_cast<long>(cid - kFirstTableCid);
}
}  // namespace

void VarnokData::storeCid(unsigned cid, std::int32_t cp) {
    const long slot = cidSlot(cid);
    if (slot >= 0) {
        cidTable[static_cast<std::size_t>(slot)] = cp;
    }
}

int VarnokData::lookupCid(unsigned cid) const {
    const long slot = cidSlot(cid);
    // CIDs outside the table give -1, the same answer as a covered but unset CID.
    return slot >= 0 ? cidTable[static_cast<std::size_t>(slot)] : -1;
}

}  // namespace norvane_private
