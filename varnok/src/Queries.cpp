// Per-character queries over the shared database.
//
// Every query finds the first block whose range holds the code point and
// reads entry (cp - first) of one of its lists, and only when that entry
// exists. The runs that a record names in its block's pools are checked
// against the pools too, so that a record that does not fit its block (which
// no import or load should produce) reads as "no value" instead of reading
// out of bounds.
#include "VarnokData.h"

namespace norvane_private {
namespace {

constexpr int kNoValue = -1;
constexpr int kFirstReadingProp = 7;
constexpr int kLastReadingProp = 10;
constexpr int kSourceUnicode = 0;
constexpr int kSourceZefra = 5;

// Index of cp in its block, or false when no block holds it.
bool locate(const VarnokData& data, int cp, const RangeBlock*& block, std::size_t& index) {
    block = data.blockFor(cp);
    if (block == nullptr) {
        return false;
    }
    index = block->indexOf(cp);
    return true;
}

// The character record of cp, or nullptr; block receives its block.
const CharRecord* recordFor(const VarnokData& data, int cp, const RangeBlock*& block) {
    std::size_t index = 0;
    if (!locate(data, cp, block, index) || index >= block->records.size()) {
        return nullptr;
    }
    return &block->records[index];
}

const RadStroke* radStrokesOf(const RangeBlock& block, const CharRecord& record) {
    if (std::size_t{record.radStrokeStart} + record.numRadStrokes > block.radStrokes.size()) {
        return nullptr;
    }
    return block.radStrokes.data() + record.radStrokeStart;
}

const CidEntry* cidEntriesOf(const RangeBlock& block, const CharRecord& record) {
    if (std::size_t{record.cidStart} + record.numCids > block.cidEntries.size()) {
        return nullptr;
    }
    return block.cidEntries.data() + record.cidStart;
}

// Number of set bits.
int bitCount(unsigned bits) {
    int count = 0;
    for (; bits != 0; bits &= bits - 1) {
        ++count;
    }
    return count;
}

// The radical number (wantStrokes false) or the residual strokes (true) of a
// record under source s; for kRSZefra_Japan1_6 the n-th CID entry's radical
// or strokes of the radical's form.
int radicalOrStrokes(const RangeBlock& block, const CharRecord& record, int s, int n,
                     bool wantStrokes) {
    // Sources outside 0 to 7 have no flag bit: no value.
    if (s < 0 || s > 7 || (record.sourceFlags & (1u << s)) == 0) {
        return kNoValue;
    }
    if (s == kSourceZefra) {
        const CidEntry* entries = cidEntriesOf(block, record);
        if (entries == nullptr || n < 0 || n >= record.numCids) {
            return kNoValue;
        }
        const CidEntry& entry = entries[n];
        return wantStrokes ? entry.formStrokes : entry.radical;
    }
    const RadStroke* entries = radStrokesOf(block, record);
    if (entries == nullptr) {
        return kNoValue;
    }
    int k;
    if (s == kSourceUnicode && n == 1) {
        // The second kRSUnicode value is the last entry, when there is one;
        // without bit 7 the last entry belongs to another source.
        if ((record.sourceFlags & kFlagSecondUnicode) == 0 || record.numRadStrokes == 0) {
            return kNoValue;
        }
        k = record.numRadStrokes - 1;
    } else {
        // Entries stand in ascending source order: source s's entry follows
        // one entry for each set bit among bits 0 to 4 below bit s.
        k = bitCount(record.sourceFlags & 0x1Fu & ((1u << s) - 1u));
        if (k >= record.numRadStrokes) {
            return kNoValue;
        }
    }
    return wantStrokes ? entries[k].residual : entries[k].radical;
}

// The first answer, in the order of the source preference, of the sources
// that have one. The data cannot change during the walk, so one lookup of
// the record serves every slot.
int byPreference(const VarnokData& data, int cp, int n, bool wantStrokes) {
    const RangeBlock* block = nullptr;
    const CharRecord* record = recordFor(data, cp, block);
    if (record == nullptr) {
        return kNoValue;
    }
    for (const std::int32_t source : data.sourcePreference) {
        if (source == -1) {
            continue;
        }
        const int value = radicalOrStrokes(*block, *record, source, n, wantStrokes);
        if (value != kNoValue) {
            return value;
        }
    }
    return kNoValue;
}

}  // namespace

int VarnokData::radix(int cp, int source, int n) const {
    const RangeBlock* block = nullptr;
    const CharRecord* record = recordFor(*this, cp, block);
    return record == nullptr ? kNoValue : radicalOrStrokes(*block, *record, source, n, false);
}

int VarnokData::radix(int cp, int n) const {
    return byPreference(*this, cp, n, false);
}

int VarnokData::stroke(int cp, int source, int n) const {
    const RangeBlock* block = nullptr;
    const CharRecord* record = recordFor(*this, cp, block);
    return record == nullptr ? kNoValue : radicalOrStrokes(*block, *record, source, n, true);
}

int VarnokData::stroke(int cp, int n) const {
    return byPreference(*this, cp, n, true);
}

int VarnokData::totalStrokes(int cp) const {
    const RangeBlock* block = nullptr;
    const CharRecord* record = recordFor(*this, cp, block);
    return record == nullptr ? kNoValue : record->totalStrokes;
}

int VarnokData::totalZefraStrokes(int cp, int n) const {
    const RangeBlock* block = nullptr;
    const CharRecord* record = recordFor(*this, cp, block);
    if (record == nullptr || n < 0 || (record->sourceFlags & kFlagZefra) == 0 ||
        n >= record->numCids) {
        return kNoValue;
    }
    const CidEntry* entries = cidEntriesOf(*block, *record);
    return entries == nullptr ? kNoValue : entries[n].formStrokes + entries[n].residual;
}

int VarnokData::getZefraCID(int cp, int n) const {
    const RangeBlock* block = nullptr;
    const CharRecord* record = recordFor(*this, cp, block);
    if (record == nullptr || n < 0 || n >= record->numCids) {
        return kNoValue;
    }
    const CidEntry* entries = cidEntriesOf(*block, *record);
    return entries == nullptr ? kNoValue : entries[n].cid;
}

int VarnokData::getNumVals(int cp, int prop) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (!locate(*this, cp, block, index)) {
        return kNoValue;
    }
    if (prop >= kFirstReadingProp && prop <= kLastReadingProp) {
        if (index >= block->readingSets.size()) {
            return 0;
        }
        return block->readingSets[index].counts[static_cast<std::size_t>(prop - kFirstReadingProp)];
    }
    if (index >= block->records.size()) {
        return 0;
    }
    const CharRecord& record = block->records[index];
    if (prop == kSourceUnicode) {
        // A single kRSUnicode value counts 0: callers ask for n = 1 only
        // when this says 2.
        return (record.sourceFlags & kFlagSecondUnicode) != 0 ? 2 : 0;
    }
    if (prop == kSourceZefra) {
        return record.numCids;
    }
    return 0;
}

std::vector<std::string>& VarnokData::getPronounceData(std::vector<std::string>& list, int cp,
                                                       int prop) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (prop < kFirstReadingProp || prop > kLastReadingProp || !locate(*this, cp, block, index) ||
        index >= block->records.size() || index >= block->readingSets.size()) {
        return list;
    }
    const ReadingSet& set = block->readingSets[index];
    const auto wanted = static_cast<std::size_t>(prop - kFirstReadingProp);
    std::size_t start = set.firstReading;
    for (std::size_t i = 0; i < wanted; ++i) {
        start += set.counts[i];
    }
    const std::size_t count = set.counts[wanted];
    if (start + count > block->readings.size()) {
        return list;
    }
    const auto first = block->readings.begin() + static_cast<std::ptrdiff_t>(start);
    list.insert(list.end(), first, first + static_cast<std::ptrdiff_t>(count));
    return list;
}

int VarnokData::getkHanYuData(int cp, int* volume, int* page, int* position, int* isVirtual) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (!locate(*this, cp, block, index) || index >= block->hanYu.size()) {
        return kNoValue;
    }
    const HanYuRef& ref = block->hanYu[index];
    // A null pointer declines that part instead of crashing the caller.
    if (volume != nullptr) {
        *volume = ref.volume;
    }
    if (page != nullptr) {
        *page = ref.page;
    }
    if (position != nullptr) {
        *position = ref.position;
    }
    if (isVirtual != nullptr) {
        *isVirtual = ref.isVirtual;
    }
    return 0;
}

}  // namespace norvane_private
