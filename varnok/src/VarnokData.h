// The shared database behind every VarnokMgr handle, and its records.
//
// Layout: the database is a list of RangeBlocks, each covering a contiguous
// range of code points. Entry i of a block's three per-code-point lists
// (character records, reading sets, dictionary positions) belongs to code
// point first + i; each list may be shorter than the range. A block keeps
// its entries in the binary file's own layout (see "How a block keeps its
// entries" below), in one allocation per block.
#ifndef VARNOK_SRC_VARNOKDATA_H
#define VARNOK_SRC_VARNOKDATA_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Field names of the twelve properties, indexed by varnokPropT. The text
// import searches for them in this order; the listing writes them.
constexpr int kNumProperties = 12;
inline constexpr const char* kPropertyNames[kNumProperties] = {
    "kRSUnicode",   "kRSKangXi",         "kRSKanWa",      "kRSKorean",
    "kRSJapanese",  "kRSZefra_Japan1_6", "kTotalStrokes", "kHanyuPinlu",
    "kJapaneseKun", "kJapaneseOn",       "kMandarin",     "kHanYu"};

// How a block keeps its entries. The layout mirrors the binary file, so that
// a load copies and a write emits whole runs of bytes:
// - character records are stored exactly as in the file (multi-byte numbers
//   little-endian), one after the other. A record may hold more CID entries
//   than its 8-bit count N can say: the import keeps every entry and stores
//   N as 255 then, and the record's extent, which the index gives, tells the
//   true number.
// - reading sets are stored as in the file, except that an empty set (all
//   four counts 0) takes no bytes at all, and that a count or a string
//   length of 255 or more is stored as the byte 255 followed by the number in
//   4 bytes (a "run", below). Sets read from a file with no run of 255 and no
//   NUL byte are thus copied unchanged.
// - dictionary positions are 5 bytes each, as in the file, at i * 5.
// - an index gives the start of records and reading sets: entry i begins at
//   base[i >> shift] + rel[i], with a 16-bit rel[i] and the shift chosen per
//   block as large as the entries' sizes allow (groups of at most 64). It
//   holds count + 1 entries, so that entry i ends where i + 1 begins.
// All of a block's parts live in one allocation of exactly their size.

// A number in a reading set: below 255 one byte; else 255 and 4 bytes.
constexpr unsigned char kLongRun = 0xFF;
constexpr std::size_t kMaxRun = 0xFFFFFFFFu;  // the largest number a run holds

inline std::size_t readRun(const unsigned char*& p) {
    const unsigned char first = *p++;
    if (first != kLongRun) {
        return first;
    }
    const std::size_t value = loadU32(p, false);
    p += 4;
    return value;
}

template <class Bytes>
void appendRun(Bytes& out, std::size_t value) {
    if (value < kLongRun) {
        out.push_back(static_cast<unsigned char>(value));
        return;
    }
    out.push_back(kLongRun);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// A reading set of a block, as stored: four lists of strings.
class ReadingSet {
  public:
    // The set stored in [bytes, end); an empty range is the empty set.
    ReadingSet(const unsigned char* bytes, const unsigned char* end) : strings_(bytes) {
        if (bytes == end) {
            return;
        }
        for (std::size_t& count : counts_) {
            count = readRun(strings_);
        }
    }

    std::size_t count(int list) const { return counts_[static_cast<std::size_t>(list)]; }
    // Calls fn(list, text, length) for each string of the lists from first
    // to last, in stored order.
    template <class Fn>
    void forEachString(int firstList, int lastList, Fn&& fn) const {
        const unsigned char* p = strings_;
        for (int list = 0; list <= lastList; ++list) {
            for (std::size_t k = 0; k < count(list); ++k) {
                const std::size_t length = readRun(p);
                if (list >= firstList) {
                    fn(list, reinterpret_cast<const char*>(p), length);
                }
                p += length;
            }
        }
    }

  private:
    std::array<std::size_t, kReadingLists> counts_{};
    const unsigned char* strings_;
};

// Where entry i of a list starts in its bytes: see the layout above.
class EntryIndex {
  public:
    // Largest group: 2^kMaxShift entries share one base.
    static constexpr unsigned kMaxShift = 6;

    // The largest shift at which no entry lies 65,536 bytes or more behind
    // its group's base, for count + 1 ascending offsets.
    static unsigned shiftFor(const std::size_t* offsets, std::size_t count);
    // Bytes the index of count entries takes at a shift.
    static std::size_t bytesFor(std::size_t count, unsigned shift) {
        return sizeof(std::size_t) * ((count >> shift) + 1) + 2 * (count + 1);
    }

    EntryIndex() = default;
    // Writes the index of count + 1 offsets to storage (bytesFor() bytes,
    // aligned for std::size_t).
    EntryIndex(const std::size_t* offsets, std::size_t count, unsigned shift,
               unsigned char* storage);

    std::size_t start(std::size_t i) const {
        std::size_t base;
        std::memcpy(&base, bases_ + sizeof base * (i >> shift_), sizeof base);
        std::uint16_t rel;
        std::memcpy(&rel, rels_ + 2 * i, sizeof rel);
        return base + rel;
    }

  private:
    const unsigned char* bases_ = nullptr;
    const unsigned char* rels_ = nullptr;
    unsigned shift_ = 0;
};

// A list of entries ready to be stored in a block: count entries in bytes,
// entry i in [offsets[i], offsets[i + 1]).
inline constexpr std::size_t kNoEntries[1] = {0};
struct EntryList {
    const std::size_t* offsets = kNoEntries;  // count + 1 of them, offsets[0] == 0
    std::size_t count = 0;
    const unsigned char* bytes = nullptr;
    std::size_t size() const { return count == 0 ? 0 : offsets[count]; }
};

// A block's entries as they are gathered, before they are stored; reused
// from block to block, so that its buffers keep their capacity.
struct BlockParts {
    std::vector<std::size_t> recordOffsets{0};
    std::vector<unsigned char> records;
    std::vector<std::size_t> setOffsets{0};
    std::vector<unsigned char> sets;
    std::vector<unsigned char> hanYu;

    // Append an entry in the memory layout: a record with its radical-stroke
    // and CID entries in stored order; a reading set as its four counts and
    // four lists, each string added to its list by addReading(); a
    // dictionary position.
    void addRecord(std::uint8_t totalStrokes, std::uint8_t sourceFlags,
                   const RadStrokeValue* radStrokes, std::size_t radStrokeCount,
                   const CidValue* cids, std::size_t cidCount);
    using ReadingList = std::vector<unsigned char>;
    static void addReading(ReadingList& list, const char* text, std::size_t length);
    void addReadingSet(const std::array<std::size_t, kReadingLists>& counts,
                       const std::array<ReadingList, kReadingLists>& lists);
    void addHanYu(const HanYuValue& ref);

    std::size_t recordCount() const { return recordOffsets.size() - 1; }
    std::size_t setCount() const { return setOffsets.size() - 1; }
    std::size_t hanYuCount() const { return hanYu.size() / kHanYuSize; }
    EntryList recordList() const {
        return EntryList{recordOffsets.data(), recordCount(), records.data()};
    }
    EntryList setList() const { return EntryList{setOffsets.data(), setCount(), sets.data()}; }
    void clear();
};

class RangeBlock {
  public:
    RangeBlock() = default;
    // A block from first to last holding the entries given, copied into one
    // allocation of exactly their size. hanYu holds hanYuCount * 5 bytes.
    RangeBlock(std::int32_t first, std::int32_t last, const EntryList& records,
               const EntryList& sets, const unsigned char* hanYu, std::size_t hanYuCount);
    RangeBlock(std::int32_t first, std::int32_t last, const BlockParts& parts)
        : RangeBlock(first, last, parts.recordList(), parts.setList(), parts.hanYu.data(),
                     parts.hanYuCount()) {}

    std::int32_t first = -1;
    std::int32_t last = -1;  // inclusive

    bool holds(std::int32_t cp) const { return first <= cp && cp <= last; }
    // Entry index of cp in this block's lists; valid only when holds(cp).
    std::size_t indexOf(std::int32_t cp) const {
        return static_cast<std::size_t>(static_cast<std::int64_t>(cp) - first);
    }

    std::size_t recordCount() const { return recordCount_; }
    std::size_t readingSetCount() const { return setCount_; }
    std::size_t hanYuCount() const { return hanYuCount_; }

    // Entry i, for i below its list's count.
    RecordView record(std::size_t i) const {
        const std::size_t start = recordIndex_.start(i);
        const unsigned char* bytes = records_ + start;
        if (bytes[3] < kMaxRunLength) {
            return RecordView(bytes, false);
        }
        // N says 255 for 255 CID entries or more: the extent tells how many.
        const std::size_t extent = recordIndex_.start(i + 1) - start;
        return RecordView(bytes, false,
                          (extent - kRecordHeadSize - kRadStrokeSize * bytes[2]) / kCidEntrySize);
    }
    ReadingSet readingSet(std::size_t i) const {
        return ReadingSet(sets_ + setIndex_.start(i), sets_ + setIndex_.start(i + 1));
    }
    HanYuValue hanYu(std::size_t i) const { return HanYuValue::at(hanYu_ + kHanYuSize * i, false); }

    // The stored bytes of every record, and of every dictionary position,
    // in list order.
    const unsigned char* recordBytes() const { return records_; }
    std::size_t recordBytesSize() const {
        return recordCount_ == 0 ? 0 : recordIndex_.start(recordCount_);
    }
    const unsigned char* hanYuBytes() const { return hanYu_; }

  private:
    std::size_t recordCount_ = 0;
    std::size_t setCount_ = 0;
    std::size_t hanYuCount_ = 0;
    EntryIndex recordIndex_;
    EntryIndex setIndex_;
    const unsigned char* records_ = nullptr;
    const unsigned char* sets_ = nullptr;
    const unsigned char* hanYu_ = nullptr;
    std::unique_ptr<unsigned char[]> storage_;
};

// Code point of entry i of a block's lists. Computed modulo 2^32: a damaged
// file may hold more entries than its range, and a code point near the top
// of the signed range must not overflow.
inline std::int32_t codePointAt(std::int32_t first, std::size_t i) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(first) +
                                     static_cast<std::uint32_t>(i));
}
inline std::int32_t codePointAt(const RangeBlock& block, std::size_t i) {
    return codePointAt(block.first, i);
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

    // The first block in list order whose range holds cp, or nullptr. Blocks
    // are neither sorted nor indexed: where ranges overlap, the block that
    // came first in the list answers.
    const RangeBlock* blockFor(std::int32_t cp) const {
        for (const RangeBlock& block : blocks) {
            if (block.holds(cp)) {
                return &block;
            }
        }
        return nullptr;
    }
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
