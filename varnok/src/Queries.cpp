// Per-character queries over the shared database.
//
// Every query finds the first block whose range holds the code point and
// reads entry (cp - first) of one of its lists, and only when that entry
// exists. The entries were checked when they were stored (by the import or
// a load), so reading them needs no further test.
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

// The block of cp and cp's index in it, when the block has a record for cp.
bool findRecord(const VarnokData& data, int cp, const RangeBlock*& block, std::size_t& index) {
    return locate(data, cp, block, index) && index < block->recordCount();
}

// Number of set bits of the radical-stroke sources' flags (bits 0 to 4).
constexpr std::uint8_t kSourceBitCount[32] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                              1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5};

// The radical number (wantStrokes false) or the residual strokes (true) of a
// record under source s; for kRSZefra_Japan1_6 the n-th CID entry's radical
// or strokes of the radical's form.
int radicalOrStrokes(const RecordView& record, int s, int n, bool wantStrokes) {
    // Sources outside 0 to 7 have no flag bit: no value.
    if (s < 0 || s > 7 || (record.sourceFlags() & (1u << s)) == 0) {
        return kNoValue;
    }
    if (s == kSourceZefra) {
        if (n < 0 || static_cast<std::size_t>(n) >= record.cidCount()) {
            return kNoValue;
        }
        const CidValue entry = record.cidEntry(static_cast<std::size_t>(n));
        return wantStrokes ? entry.formStrokes : entry.radical;
    }
    std::size_t k;
    if (s == kSourceUnicode && n == 1) {
        // The second kRSUnicode value is the last entry, when there is one;
        // without bit 7 the last entry belongs to another source.
        if ((record.sourceFlags() & kFlagSecondUnicode) == 0 || record.radStrokeCount() == 0) {
            return kNoValue;
        }
        k = record.radStrokeCount() - 1;
    } else {
        // Entries stand in ascending source order: source s's entry follows
        // one entry for each set bit among bits 0 to 4 below bit s.
        k = kSourceBitCount[record.sourceFlags() & 0x1Fu & ((1u << s) - 1u)];
        if (k >= record.radStrokeCount()) {
            return kNoValue;
        }
    }
    const RadStrokeValue entry = record.radStroke(k);
    return wantStrokes ? entry.residual : entry.radical;
}

// The first answer, in the order of the source preference, of the sources
// that have one. The data cannot change during the walk, so one lookup of
// the record serves every slot.
int byPreference(const VarnokData& data, int cp, int n, bool wantStrokes) {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (!findRecord(data, cp, block, index)) {
        return kNoValue;
    }
    const RecordView record = block->record(index);
    for (const std::int32_t source : data.sourcePreference) {
        if (source == -1) {
            continue;
        }
        const int value = radicalOrStrokes(record, source, n, wantStrokes);
        if (value != kNoValue) {
            return value;
        }
    }
    return kNoValue;
}

int byNamedSource(const VarnokData& data, int cp, int source, int n, bool wantStrokes) {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (!findRecord(data, cp, block, index)) {
        return kNoValue;
    }
    return radicalOrStrokes(block->record(index), source, n, wantStrokes);
}

// The n-th CID entry of cp's record, when there is one.
bool cidEntryOf(const VarnokData& data, int cp, int n, CidValue& entry, std::uint8_t& flags) {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (n < 0 || !findRecord(data, cp, block, index)) {
        return false;
    }
    const RecordView record = block->record(index);
    if (static_cast<std::size_t>(n) >= record.cidCount()) {
        return false;
    }
    entry = record.cidEntry(static_cast<std::size_t>(n));
    flags = record.sourceFlags();
    return true;
}

// What a count reports: counts beyond an int's range cannot be told.
int countAsInt(std::size_t count) {
    return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}

}  // namespace

int VarnokData::radix(int cp, int source, int n) const {
    return byNamedSource(*this, cp, source, n, false);
}

int VarnokData::radix(int cp, int n) const {
    return byPreference(*this, cp, n, false);
}

int VarnokData::stroke(int cp, int source, int n) const {
    return byNamedSource(*this, cp, source, n, true);
}

int VarnokData::stroke(int cp, int n) const {
    return byPreference(*this, cp, n, true);
}

int VarnokData::totalStrokes(int cp) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    return findRecord(*this, cp, block, index) ? block->record(index).totalStrokes() : kNoValue;
}

int VarnokData::totalZefraStrokes(int cp, int n) const {
    CidValue entry;
    std::uint8_t flags = 0;
    if (!cidEntryOf(*this, cp, n, entry, flags) || (flags & kFlagZefra) == 0) {
        return kNoValue;
    }
    return entry.formStrokes + entry.residual;
}

int VarnokData::getZefraCID(int cp, int n) const {
    CidValue entry;
    std::uint8_t flags = 0;
    return cidEntryOf(*this, cp, n, entry, flags) ? entry.cid : kNoValue;
}

int VarnokData::getNumVals(int cp, int prop) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (!locate(*this, cp, block, index)) {
        return kNoValue;
    }
    if (prop >= kFirstReadingProp && prop <= kLastReadingProp) {
        if (index >= block->readingSetCount()) {
            return 0;
        }
        return countAsInt(block->readingSet(index).count(prop - kFirstReadingProp));
    }
    if (index >= block->recordCount()) {
        return 0;
    }
    const RecordView record = block->record(index);
    if (prop == kSourceUnicode) {
        // A single kRSUnicode value counts 0: callers ask for n = 1 only
        // when this says 2.
        return (record.sourceFlags() & kFlagSecondUnicode) != 0 ? 2 : 0;
    }
    if (prop == kSourceZefra) {
        return countAsInt(record.cidCount());
    }
    return 0;
}

std::vector<std::string>& VarnokData::getPronounceData(std::vector<std::string>& list, int cp,
                                                       int prop) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (prop < kFirstReadingProp || prop > kLastReadingProp || !locate(*this, cp, block, index) ||
        index >= block->recordCount() || index >= block->readingSetCount()) {
        return list;
    }
    const int wanted = prop - kFirstReadingProp;
    const ReadingSet set = block->readingSet(index);
    set.forEachString(wanted, wanted, [&list](int, const char* text, std::size_t length) {
        list.emplace_back(text, length);
    });
    return list;
}

int VarnokData::getkHanYuData(int cp, int* volume, int* page, int* position, int* isVirtual) const {
    const RangeBlock* block = nullptr;
    std::size_t index = 0;
    if (!locate(*this, cp, block, index) || index >= block->hanYuCount()) {
        return kNoValue;
    }
    const HanYuValue ref = block->hanYu(index);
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
