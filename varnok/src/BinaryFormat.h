// Layout constants of the binary database, shared by the writer and the
// loaders so that both sides of the format are read off one place.
//
// A file is a 26-byte header (magic, byte-order flag, version pair, block
// count) followed by the blocks. A block is a 14-byte head (first and last
// code point, three list counts) followed by its character records, reading
// sets and dictionary positions. Numbers of 16 and 32 bits are little-endian
// when bit 0 of the flag is clear, big-endian when it is set; the writer
// always writes little-endian and the flag 0.
#ifndef VARNOK_SRC_BINARYFORMAT_H
#define VARNOK_SRC_BINARYFORMAT_H

#include <cstddef>
#include <cstdint>

#include "VarnokData.h"

namespace norvane_private {

inline constexpr char kBinaryMagic[] = "zefra varnok binary";
constexpr std::size_t kMagicSize = sizeof kBinaryMagic - 1;  // 19, no terminator stored
constexpr std::size_t kHeaderSize = kMagicSize + 1 + 2 + 2 + 2;
constexpr std::size_t kBlockHeadSize = 4 + 4 + 2 + 2 + 2;
constexpr std::size_t kRecordHeadSize = 4;  // total strokes, flags, R, N
constexpr std::size_t kRadStrokeSize = 2;   // radical, residual strokes
constexpr std::size_t kCidEntrySize = 5;    // CID (16 bits), radical, form strokes, residual
constexpr std::size_t kReadingSetHeadSize = kReadingLists;  // one count byte per list
constexpr std::size_t kHanYuSize = 5;  // volume, page (16 bits), position, virtual flag
constexpr std::uint8_t kByteOrderBigEndian = 0x01;  // the only bit of the flag read

// What the field widths allow. The writer refuses a database beyond these,
// so every file it writes reads back as the database it came from.
constexpr std::size_t kMaxBlocks = 0xFFFF;
constexpr std::size_t kMaxBlockListEntries = 0xFFFF;  // records, reading sets, positions
constexpr std::size_t kMaxStringLength = 0xFF;

static_assert(kMagicSize == 19 && kHeaderSize == 26 && kBlockHeadSize == 14,
              "the header and block head sizes are fixed by the format");

// Code point of entry i of a block's lists. Computed modulo 2^32: a damaged
// file may hold more entries than its range, and a code point near the top
// of the signed range must not overflow.
inline std::int32_t codePointAt(const RangeBlock& block, std::size_t i) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(block.first) +
                                     static_cast<std::uint32_t>(i));
}

}  // namespace norvane_private

#endif  // VARNOK_SRC_BINARYFORMAT_H
