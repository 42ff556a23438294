// The shared database behind every VarnokMgr handle, and its records.
//
// Layout: the database is a list of RangeBlocks, each covering a contiguous
// range of code points. Entry i of a block's three per-code-point lists
// (records, readingSets, hanYu) belongs to code point first + i; each list
// may be shorter than the range. To keep the database compact and its loads
// cheap, the variable-length parts of a block's entries are not held by the
// entries themselves but in four pools owned by the block: a CharRecord
// names a run of radStrokes and a run of cidEntries, a ReadingSet a run of
// readings (list 0, then lists 1, 2 and 3). Runs are appended in entry
// order, so a block is built and read front to back.
#ifndef VARNOK_SRC_VARNOKDATA_H
#define VARNOK_SRC_VARNOKDATA_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BinaryFormat.h"

namespace norvane_private {

class RefCountObj {
  public:
    virtual ~RefCountObj() = default;
    // Shares held by handles. Plain integer: handles sharing one object are
    // used from one thread at a time.
    std::int32_t refCount = 0;
};

// Radical number and residual strokes of one radical-stroke value.
struct RadStroke {
    std::uint8_t radical = 0;
    std::uint8_t residual = 0;
};

// One kRSZefra_Japan1_6 value: radical, strokes of the radical's form in the
// glyph, residual strokes, and the glyph's CID.
struct CidEntry {
    std::uint8_t radical = 0;
    std::uint8_t formStrokes = 0;
    std::uint8_t residual = 0;
    std::uint16_t cid = 0;
};

// Field names of the twelve properties, indexed by varnokPropT. The text
// import searches for them in this order; the listing writes them.
constexpr int kNumProperties = 12;
inline constexpr const char* kPropertyNames[kNumProperties] = {
    "kRSUnicode",   "kRSKangXi",         "kRSKanWa",      "kRSKorean",
    "kRSJapanese",  "kRSZefra_Japan1_6", "kTotalStrokes", "kHanyuPinlu",
    "kJapaneseKun", "kJapaneseOn",       "kMandarin",     "kHanYu"};

// Source-flag bits of a CharRecord: bits 0 to 4 for the radical-stroke
// sources 0 to 4, bit 5 when CID entries are present, bit 7 when a second
// kRSUnicode value is present. Bit 6 is never set.
constexpr std::uint8_t kFlagZefra = 0x20;
constexpr std::uint8_t kFlagSecondUnicode = 0x80;

struct CharRecord {
    std::uint8_t totalStrokes = 0;  // 0: no kTotalStrokes value
    std::uint8_t sourceFlags = 0;
    std::uint8_t numRadStrokes = 0;  // run length in RangeBlock::radStrokes
    std::uint8_t numCids = 0;        // run length in RangeBlock::cidEntries
    std::uint32_t radStrokeStart = 0;
    std::uint32_t cidStart = 0;
};

struct ReadingSet {
    std::array<std::uint8_t, kReadingLists> counts{};  // strings per list
    std::uint32_t firstReading = 0;                    // start of the run in RangeBlock::readings
};

struct HanYuRef {
    std::uint8_t volume = 0;
    std::uint16_t page = 0;
    std::uint8_t position = 0;
    std::uint8_t isVirtual = 0;
};

struct RangeBlock {
    std::int32_t first = -1;
    std::int32_t last = -1;  // inclusive
    std::vector<CharRecord> records;
    std::vector<ReadingSet> readingSets;
    std::vector<HanYuRef> hanYu;
    // Pools holding the variable-length parts of the entries above.
    std::vector<RadStroke> radStrokes;
    std::vector<CidEntry> cidEntries;
    std::vector<std::string> readings;

    bool holds(std::int32_t cp) const { return first <= cp && cp <= last; }
    // Entry index of cp in this block's lists; valid only when holds(cp).
    std::size_t indexOf(std::int32_t cp) const {
        return static_cast<std::size_t>(static_cast<std::int64_t>(cp) - first);
    }
};

// Code point of entry i of a block's lists. Computed modulo 2^32: a damaged
// file may hold more entries than its range, and a code point near the top
// of the signed range must not overflow.
inline std::int32_t codePointAt(const RangeBlock& block, std::size_t i) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(block.first) +
                                     static_cast<std::uint32_t>(i));
}

// The CID table covers CIDs 1124 to 23057, the last CID of Japan1-6; CID 656
// shares the slot of CID 1124.
constexpr unsigned kFirstTableCid = 1124;
constexpr unsigned kLastTableCid = 23057;
constexpr unsigned kAliasCid = 656;
constexpr std::size_t kCidTableSize = kLastTableCid - kFirstTableCid + 1;  // 21,934

class VarnokData : public RefCountObj {
  public:
    VarnokData();
    ~VarnokData() override;

    VarnokData(const VarnokData&) = delete;
    VarnokData& operator=(const VarnokData&) = delete;

    // The first block in list order whose range holds cp, or nullptr.
    const RangeBlock* blockFor(std::int32_t cp) const;
    // Records cp as the code point of the CID (no-op outside the table).
    void storeCid(unsigned cid, std::int32_t cp);
    // Code point stored for the CID, or -1.
    int lookupCid(unsigned cid) const;

    // Text import (TextImport.cpp).
    int readVarnok(const char* path);
    // Binary file and text listing (BinaryWriter.cpp).
    int write(const char* path, int binary) const;
    // Binary loaders (BinaryLoader.cpp).
    int readVarnokBinary(const char* path);
    int readVarnokBinaryBuf(const char* buffer, unsigned int size);

    // Queries (Queries.cpp). Sources and properties are plain ints: callers
    // may pass any value.
    int radix(int cp, int source, int n) const;
    int radix(int cp, int n) const;
    int stroke(int cp, int source, int n) const;
    int stroke(int cp, int n) const;
    int totalStrokes(int cp) const;
    int totalZefraStrokes(int cp, int n) const;
    int getZefraCID(int cp, int n) const;
    int getNumVals(int cp, int prop) const;
    int getUTF32ForCID(unsigned int cid) const { return lookupCid(cid); }
    std::vector<std::string>& getPronounceData(std::vector<std::string>& list, int cp,
                                               int prop) const;
    int getkHanYuData(int cp, int* volume, int* page, int* position, int* isVirtual) const;

    std::vector<RangeBlock> blocks;
    std::array<std::int32_t, 6> sourcePreference;
    std::array<std::int32_t, kCidTableSize> cidTable;
    std::uint16_t versionFirst = 1;
    std::uint16_t versionSecond = 4;
    bool valid = false;
};

}  // namespace norvane_private

#endif  // VARNOK_SRC_VARNOKDATA_H
