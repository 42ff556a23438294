// The shared database: construction, block lookup and the CID table.
#include "VarnokData.h"

namespace norvane_private {

VarnokData::VarnokData() {
    // Default preference: the Japan1 glyph data first, Unicode's own last.
    sourcePreference = {5, 4, 3, 2, 1, 0};
    // A CID that no loaded character names answers "no value".
    cidTable.fill(-1);
}

VarnokData::~VarnokData() = default;

const RangeBlock* VarnokData::blockFor(std::int32_t cp) const {
    // Blocks are neither sorted nor indexed: where ranges overlap, the block
    // that came first in the list answers.
    for (const RangeBlock& block : blocks) {
        if (block.holds(cp)) {
            return &block;
        }
    }
    return nullptr;
}

namespace {
// Slot of a CID in the table, or -1 when the table does not cover it.
long cidSlot(unsigned cid) {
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
    return slot >= 0 ? cidTable[static_cast<std::size_t>(slot)] : -1;
}

}  // namespace norvane_private
