// Loading the binary database from a file or a caller's buffer.
//
// Both loaders run one decoder over a contiguous range of bytes: the buffer
// loader over the caller's buffer, the file loader over the file's contents,
// read whole. They differ only in how they report the decoder's outcome.
//
// Input is never trusted further than its own length. Each block is first
// measured: how many of the entries its head promises are present whole, and
// how many pool elements those entries need. Only then are the block's lists
// sized (exactly, so that filling them moves nothing) and filled, from bytes
// already known to be there. A load therefore allocates in proportion to the
// input it is given, whatever counts that input claims, and an entry cut off
// by the end of the input is not taken at all.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "BinaryFormat.h"
#include "VarnokData.h"

namespace norvane_private {

namespace {

enum class Outcome {
    ShortMagic,      // fewer bytes than the magic
    WrongMagic,      // the first bytes are not the magic
    EndsAfterMagic,  // nothing behind the magic
    EndsInHeader,    // the input ends inside the version pair or the block count
    EndsInBlock,     // a block is not present whole; the blocks before it are loaded
    Loaded
};

// A cursor over the input that reads numbers in the byte order the header
// names. It does not check bounds: callers check remaining() first.
class ByteReader {
  public:
    ByteReader(const unsigned char* begin, const unsigned char* end, bool bigEndian)
        : pos_(begin), end_(end), bigEndian_(bigEndian) {}

    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
    const unsigned char* pos() const { return pos_; }
    const unsigned char* end() const { return end_; }

    std::uint8_t u8() { return *pos_++; }
    std::uint16_t u16() {
        const std::uint16_t v = bigEndian_ ? static_cast<std::uint16_t>(pos_[0] << 8 | pos_[1])
                                           : static_cast<std::uint16_t>(pos_[1] << 8 | pos_[0]);
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        const std::uint32_t a = u16();
        const std::uint32_t b = u16();
        return bigEndian_ ? (a << 16 | b) : (b << 16 | a);
    }
    const unsigned char* take(std::size_t n) {
        const unsigned char* p = pos_;
        pos_ += n;
        return p;
    }

  private:
    const unsigned char* pos_;
    const unsigned char* end_;
    bool bigEndian_;
};

struct BlockHead {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::size_t records = 0;
    std::size_t readingSets = 0;
    std::size_t hanYu = 0;
};

// What of a block the input holds whole, and the pool sizes those entries
// need. The entries of each list are taken up to the first one cut off;
// the lists after a cut-off one are not present at all.
struct BlockExtent {
    std::size_t records = 0;
    std::size_t readingSets = 0;
    std::size_t hanYu = 0;
    std::size_t radStrokes = 0;
    std::size_t cidEntries = 0;
    std::size_t readings = 0;
    bool complete = false;  // every entry the head promises is present
};

BlockExtent measureBlock(const ByteReader& in, const BlockHead& head) {
    BlockExtent extent;
    const unsigned char* p = in.pos();
    const unsigned char* const end = in.end();
    auto left = [&] { return static_cast<std::size_t>(end - p); };

    for (; extent.records < head.records; ++extent.records) {
        if (left() < kRecordHeadSize) {
            return extent;
        }
        const std::size_t radStrokes = p[2];
        const std::size_t cids = p[3];
        const std::size_t size =
            kRecordHeadSize + kRadStrokeSize * radStrokes + kCidEntrySize * cids;
        if (left() < size) {
            return extent;
        }
        extent.radStrokes += radStrokes;
        extent.cidEntries += cids;
        p += size;
    }
    for (; extent.readingSets < head.readingSets; ++extent.readingSets) {
        if (left() < kReadingSetHeadSize) {
            return extent;
        }
        const std::size_t strings = std::size_t{p[0]} + p[1] + p[2] + p[3];
        const unsigned char* q = p + kReadingSetHeadSize;
        for (std::size_t i = 0; i < strings; ++i) {
            if (q == end || static_cast<std::size_t>(end - q) - 1 < *q) {
                return extent;
            }
            q += 1 + *q;
        }
        extent.readings += strings;
        p = q;
    }
    extent.hanYu = std::min(head.hanYu, left() / kHanYuSize);
    extent.complete = extent.hanYu == head.hanYu;
    return extent;
}

// A stored string is read whole; like the C string it once was, it ends at
// its first NUL byte.
std::size_t cutAtNul(const unsigned char* bytes, std::size_t length) {
    const void* nul = std::memchr(bytes, 0, length);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes)
                          : length;
}

// Fills the block with the entries measured, all of which the input holds.
void fillBlock(VarnokData& data, RangeBlock& block, ByteReader& in, const BlockExtent& extent) {
    block.records.reserve(extent.records);
    block.radStrokes.reserve(extent.radStrokes);
    block.cidEntries.reserve(extent.cidEntries);
    block.readingSets.reserve(extent.readingSets);
    block.readings.reserve(extent.readings);
    block.hanYu.reserve(extent.hanYu);

    for (std::size_t i = 0; i < extent.records; ++i) {
        CharRecord rec;
        rec.totalStrokes = in.u8();
        rec.sourceFlags = in.u8();  // as stored, not compared with the counts
        rec.numRadStrokes = in.u8();
        rec.numCids = in.u8();
        rec.radStrokeStart = static_cast<std::uint32_t>(block.radStrokes.size());
        rec.cidStart = static_cast<std::uint32_t>(block.cidEntries.size());
        for (unsigned k = 0; k < rec.numRadStrokes; ++k) {
            RadStroke rs;
            rs.radical = in.u8();
            rs.residual = in.u8();
            block.radStrokes.push_back(rs);
        }
        const std::int32_t cp = codePointAt(block, i);
        for (unsigned k = 0; k < rec.numCids; ++k) {
            CidEntry entry;
            entry.cid = in.u16();
            entry.radical = in.u8();
            entry.formStrokes = in.u8();
            entry.residual = in.u8();
            block.cidEntries.push_back(entry);
            data.storeCid(entry.cid, cp);
        }
        block.records.push_back(rec);
    }
    for (std::size_t i = 0; i < extent.readingSets; ++i) {
        ReadingSet set;
        set.firstReading = static_cast<std::uint32_t>(block.readings.size());
        std::size_t strings = 0;
        for (std::uint8_t& count : set.counts) {
            count = in.u8();
            strings += count;
        }
        for (std::size_t k = 0; k < strings; ++k) {
            const std::size_t length = in.u8();
            const unsigned char* bytes = in.take(length);
            block.readings.emplace_back(reinterpret_cast<const char*>(bytes),
                                        cutAtNul(bytes, length));
        }
        block.readingSets.push_back(set);
    }
    for (std::size_t i = 0; i < extent.hanYu; ++i) {
        HanYuRef ref;
        ref.volume = in.u8();
        ref.page = in.u16();
        ref.position = in.u8();
        ref.isVirtual = in.u8();
        block.hanYu.push_back(ref);
    }
}

// Replaces the database with the one held in bytes[0, size). Nothing changes
// until the whole header is present; from then on the version pair is the
// input's and the block list holds what has been read, the block that
// failed, if any, last and holding the entries present whole before the cut.
// The CID table is updated as CIDs are read and never cleared.
Outcome decode(VarnokData& data, const unsigned char* bytes, std::size_t size) {
    if (size < kMagicSize) {
        return Outcome::ShortMagic;
    }
    if (std::memcmp(bytes, kBinaryMagic, kMagicSize) != 0) {
        return Outcome::WrongMagic;
    }
    if (size == kMagicSize) {
        return Outcome::EndsAfterMagic;
    }
    if (size < kHeaderSize) {
        return Outcome::EndsInHeader;
    }
    const bool bigEndian = (bytes[kMagicSize] & kByteOrderBigEndian) != 0;
    ByteReader in(bytes + kMagicSize + 1, bytes + size, bigEndian);
    data.versionFirst = in.u16();
    data.versionSecond = in.u16();
    // Unsigned, as the writer stores it: every count from 0 to 65,535 loads.
    const std::size_t blockCount = in.u16();

    data.blocks.clear();
    data.blocks.reserve(std::min(blockCount, in.remaining() / kBlockHeadSize));
    for (std::size_t b = 0; b < blockCount; ++b) {
        if (in.remaining() < kBlockHeadSize) {
            return Outcome::EndsInBlock;
        }
        BlockHead head;
        head.first = static_cast<std::int32_t>(in.u32());
        head.last = static_cast<std::int32_t>(in.u32());
        head.records = in.u16();
        head.readingSets = in.u16();
        head.hanYu = in.u16();

        RangeBlock& block = data.blocks.emplace_back();
        block.first = head.first;
        block.last = head.last;
        const BlockExtent extent = measureBlock(in, head);
        fillBlock(data, block, in, extent);
        if (!extent.complete) {
            return Outcome::EndsInBlock;
        }
    }
    // Bytes after the last block are not looked at.
    data.valid = true;
    return Outcome::Loaded;
}

// Reads the rest of an open file into memory. False on a read error.
bool readWhole(std::ifstream& file, std::unique_ptr<unsigned char[]>& bytes, std::size_t& size) {
    // Sized from the file's length when it can be told, with one byte to
    // spare so that the end is seen without growing the buffer.
    std::size_t capacity = 64 * 1024;
    if (file.seekg(0, std::ios::end)) {
        const std::streamoff length = file.tellg();
        if (length >= 0) {
            capacity = static_cast<std::size_t>(length) + 1;
        }
    }
    file.clear();
    file.seekg(0, std::ios::beg);

    bytes.reset(new unsigned char[capacity]);
    size = 0;
    for (;;) {
        file.read(reinterpret_cast<char*>(bytes.get() + size),
                  static_cast<std::streamsize>(capacity - size));
        size += static_cast<std::size_t>(file.gcount());
        if (file.bad()) {
            return false;
        }
        if (file.eof()) {
            return true;
        }
        // Full and not at the end: the file has grown, or its length was
        // unknown.
        std::unique_ptr<unsigned char[]> larger(new unsigned char[2 * capacity]);
        std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        capacity *= 2;
    }
}

}  // namespace

int VarnokData::readVarnokBinary(const char* path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file) {
        return -1;
    }
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
    if (!readWhole(file, bytes, size)) {
        return -1;
    }
    // Unlike the buffer loader, the file loader has one failure result: a
    // file without the magic and one that ends early, in the header or in a
    // block, are all -1.
    return decode(*this, bytes.get(), size) == Outcome::Loaded ? 0 : -1;
}

int VarnokData::readVarnokBinaryBuf(const char* buffer, unsigned int size) {
    switch (decode(*this, reinterpret_cast<const unsigned char*>(buffer), size)) {
        case Outcome::Loaded:
            return static_cast<int>(size);
        case Outcome::EndsAfterMagic:
            return 19;
        case Outcome::EndsInHeader:
            return 20;
        case Outcome::ShortMagic:
        case Outcome::WrongMagic:
        case Outcome::EndsInBlock:
            break;
    }
    return 0;
}

}  // namespace norvane_private
