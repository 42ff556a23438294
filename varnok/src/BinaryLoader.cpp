// Loading the binary database from a file or a caller's buffer.
//
// Both loaders run one decoder over one byte reader: for the buffer loader
// the reader holds the caller's whole buffer, for the file loader it reads
// the file through a small window that it refills as the decoder asks for
// bytes. The loaders differ only in how they report the decoder's outcome.
//
// Input is never trusted further than its own length. A piece is taken only
// when the input holds it whole; an entry cut off by the end of the input is
// not taken at all. Each block is walked twice: first to measure what of it
// the input holds and how large its pools must be, then, from the same
// place, to fill it into lists sized once and exactly. So a load allocates
// in proportion to its input, whatever counts that input claims, and holds
// no slack.
#include <algorithm>
#include <array>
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

// The largest piece the decoder asks for at once: a character record with
// 255 radical-stroke and 255 CID entries.
constexpr std::size_t kLargestPiece = kRecordHeadSize + 255 * kRadStrokeSize + 255 * kCidEntrySize;
// The file loader's window: large enough for any piece, small enough to stay
// in the cache and to come from the allocator's reused memory.
constexpr std::size_t kWindowSize = 64 * 1024;
static_assert(kWindowSize >= kLargestPiece, "the window must hold any piece");

// A cursor over the input. ensure(n) makes n bytes available at the cursor,
// refilling the window from the file when there is one; the readers below
// it do not check bounds and may only take what ensure() granted. Numbers
// are read in the byte order the header names.
class ByteReader {
  public:
    // Over a buffer held whole in memory.
    ByteReader(const unsigned char* data, std::size_t size)
        : base_(data), pos_(data), end_(data + size) {}
    // Over an open file, whose length is given when known (else 0).
    ByteReader(std::istream& file, std::size_t length)
        : file_(&file), length_(length), unread_(length), window_(new unsigned char[kWindowSize]) {
        base_ = pos_ = end_ = window_.get();
    }

    void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }

    bool ensure(std::size_t n) { return available() >= n || refill(n); }
    // Bytes the input still holds, as far as is known: those in hand and
    // those of the file not yet read. Bounds the sizing of lists.
    std::size_t remaining() const { return available() + unread_; }
    const unsigned char* peek() const { return pos_; }

    // The cursor's position in the input, and the way back to one.
    std::size_t offset() const { return baseOffset_ + static_cast<std::size_t>(pos_ - base_); }
    void rewind(std::size_t offset) {
        if (offset >= baseOffset_ &&
            offset - baseOffset_ <= static_cast<std::size_t>(end_ - base_)) {
            pos_ = base_ + (offset - baseOffset_);
            return;
        }
        // Behind the window: read again from the file. A failed seek leaves
        // the stream failed, and the next ensure() then fails.
        file_->clear();
        file_->seekg(static_cast<std::streamoff>(offset));
        base_ = pos_ = end_ = window_.get();
        baseOffset_ = offset;
        unread_ = length_ > offset ? length_ - offset : 0;
    }

    std::uint8_t u8() { return *pos_++; }
    std::uint16_t u16() {
        const std::uint16_t v = load16(pos_);
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        const std::uint32_t a = u16();
        const std::uint32_t b = u16();
        return bigEndian_ ? (a << 16 | b) : (b << 16 | a);
    }
    std::uint16_t load16(const unsigned char* p) const {
        return bigEndian_ ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                          : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
    }
    // The next n bytes, valid until the next ensure().
    const unsigned char* take(std::size_t n) {
        const unsigned char* p = pos_;
        pos_ += n;
        return p;
    }

  private:
    std::size_t available() const { return static_cast<std::size_t>(end_ - pos_); }

    bool refill(std::size_t n) {
        if (file_ == nullptr || n > kWindowSize) {
            return false;
        }
        // Move the bytes in hand to the front of the window and fill the rest.
        const std::size_t kept = available();
        baseOffset_ = offset();
        std::memmove(window_.get(), pos_, kept);
        base_ = pos_ = window_.get();
        end_ = pos_ + kept;
        while (available() < n && *file_) {
            file_->read(reinterpret_cast<char*>(window_.get() + available()),
                        static_cast<std::streamsize>(kWindowSize - available()));
            const auto got = static_cast<std::size_t>(file_->gcount());
            end_ += got;
            unread_ = unread_ > got ? unread_ - got : 0;
        }
        return available() >= n;
    }

    const unsigned char* base_ = nullptr;  // start of the bytes in hand
    const unsigned char* pos_ = nullptr;
    const unsigned char* end_ = nullptr;
    std::size_t baseOffset_ = 0;  // position of base_ in the input
    bool bigEndian_ = false;
    std::istream* file_ = nullptr;
    std::size_t length_ = 0;
    std::size_t unread_ = 0;
    std::unique_ptr<unsigned char[]> window_;
};

// Entries of count that the rest of the input could hold at entrySize bytes
// each at least: what a list may be sized for.
std::size_t believable(std::size_t count, const ByteReader& in, std::size_t entrySize) {
    return std::min(count, in.remaining() / entrySize);
}

struct BlockHead {
    std::size_t records = 0;
    std::size_t readingSets = 0;
    std::size_t hanYu = 0;
};

// Walks the entries a block head announces, in order: each character record,
// each reading set string by string, each dictionary position, handed to the
// visitor once the input holds it whole. Returns false at the first entry
// cut off. One walk measures a block, a second one fills it.
template <class Visitor>
bool walkBlock(ByteReader& in, const BlockHead& head, Visitor& visitor) {
    for (std::size_t i = 0; i < head.records; ++i) {
        if (!in.ensure(kRecordHeadSize)) {
            return false;
        }
        const std::size_t size =
            kRecordHeadSize + kRadStrokeSize * in.peek()[2] + kCidEntrySize * in.peek()[3];
        if (!in.ensure(size)) {
            return false;
        }
        visitor.record(i, in.take(size));
    }
    for (std::size_t i = 0; i < head.readingSets; ++i) {
        if (!in.ensure(kReadingSetHeadSize)) {
            return false;
        }
        std::array<std::uint8_t, kReadingLists> counts;
        std::size_t strings = 0;
        for (std::uint8_t& count : counts) {
            count = in.u8();
            strings += count;
        }
        visitor.beginSet(counts, strings);
        for (std::size_t k = 0; k < strings; ++k) {
            if (!in.ensure(1) || !in.ensure(1 + std::size_t{*in.peek()})) {
                visitor.cutSet();
                return false;
            }
            const std::size_t length = in.u8();
            visitor.string(in.take(length), length);
        }
        visitor.endSet();
    }
    for (std::size_t i = 0; i < head.hanYu; ++i) {
        if (!in.ensure(kHanYuSize)) {
            return false;
        }
        visitor.dictionaryPosition(in.take(kHanYuSize));
    }
    return true;
}

// What of a block the input holds whole, and the pool sizes it needs.
struct BlockMeasure {
    std::size_t records = 0;
    std::size_t radStrokes = 0;
    std::size_t cidEntries = 0;
    std::size_t readingSets = 0;
    std::size_t readings = 0;
    std::size_t hanYu = 0;
    std::size_t setStrings = 0;  // strings of the set being walked

    void record(std::size_t, const unsigned char* bytes) {
        ++records;
        radStrokes += bytes[2];
        cidEntries += bytes[3];
    }
    void beginSet(const std::array<std::uint8_t, kReadingLists>&, std::size_t strings) {
        setStrings = strings;
    }
    void string(const unsigned char*, std::size_t) {}
    void cutSet() {}
    void endSet() {
        ++readingSets;
        readings += setStrings;
    }
    void dictionaryPosition(const unsigned char*) { ++hanYu; }
};

// A stored string is read whole; like the C string it once was, it ends at
// its first NUL byte.
std::size_t cutAtNul(const unsigned char* bytes, std::size_t length) {
    const void* nul = std::memchr(bytes, 0, length);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes)
                          : length;
}

// Fills a block with the entries walked, its lists sized from a measure.
class BlockFiller {
  public:
    BlockFiller(VarnokData& data, RangeBlock& block, const ByteReader& in,
                const BlockMeasure& measure)
        : data_(data), block_(block), in_(in) {
        block.records.reserve(measure.records);
        block.radStrokes.reserve(measure.radStrokes);
        block.cidEntries.reserve(measure.cidEntries);
        block.readingSets.reserve(measure.readingSets);
        block.readings.reserve(measure.readings);
        block.hanYu.reserve(measure.hanYu);
    }

    void record(std::size_t index, const unsigned char* bytes) {
        CharRecord rec;
        rec.totalStrokes = bytes[0];
        rec.sourceFlags = bytes[1];  // as stored, not compared with the counts
        rec.numRadStrokes = bytes[2];
        rec.numCids = bytes[3];
        rec.radStrokeStart = static_cast<std::uint32_t>(block_.radStrokes.size());
        rec.cidStart = static_cast<std::uint32_t>(block_.cidEntries.size());
        const unsigned char* p = bytes + kRecordHeadSize;
        for (unsigned k = 0; k < rec.numRadStrokes; ++k, p += kRadStrokeSize) {
            RadStroke rs;
            rs.radical = p[0];
            rs.residual = p[1];
            block_.radStrokes.push_back(rs);
        }
        const std::int32_t cp = codePointAt(block_, index);
        for (unsigned k = 0; k < rec.numCids; ++k, p += kCidEntrySize) {
            CidEntry entry;
            entry.cid = in_.load16(p);
            entry.radical = p[2];
            entry.formStrokes = p[3];
            entry.residual = p[4];
            block_.cidEntries.push_back(entry);
            data_.storeCid(entry.cid, cp);
        }
        block_.records.push_back(rec);
    }
    void beginSet(const std::array<std::uint8_t, kReadingLists>& counts, std::size_t) {
        set_.counts = counts;
        set_.firstReading = static_cast<std::uint32_t>(block_.readings.size());
    }
    void string(const unsigned char* bytes, std::size_t length) {
        block_.readings.emplace_back(reinterpret_cast<const char*>(bytes), cutAtNul(bytes, length));
    }
    void cutSet() { block_.readings.resize(set_.firstReading); }  // no part of a cut-off set
    void endSet() { block_.readingSets.push_back(set_); }
    void dictionaryPosition(const unsigned char* bytes) {
        HanYuRef ref;
        ref.volume = bytes[0];
        ref.page = in_.load16(bytes + 1);
        ref.position = bytes[3];
        ref.isVirtual = bytes[4];
        block_.hanYu.push_back(ref);
    }

  private:
    VarnokData& data_;
    RangeBlock& block_;
    const ByteReader& in_;
    ReadingSet set_;
};

// Appends the next block to the database. False when the input does not
// hold it whole; the block is then kept with the entries read before the
// cut, unless even its head was cut off.
bool readBlock(VarnokData& data, ByteReader& in) {
    if (!in.ensure(kBlockHeadSize)) {
        return false;
    }
    RangeBlock& block = data.blocks.emplace_back();
    block.first = static_cast<std::int32_t>(in.u32());
    block.last = static_cast<std::int32_t>(in.u32());
    BlockHead head;
    head.records = in.u16();
    head.readingSets = in.u16();
    head.hanYu = in.u16();

    const std::size_t start = in.offset();
    BlockMeasure measure;
    walkBlock(in, head, measure);
    in.rewind(start);
    BlockFiller filler(data, block, in, measure);
    return walkBlock(in, head, filler);
}

// Replaces the database with the one the reader holds. Nothing changes until
// the whole header is present; from then on the version pair is the input's
// and the block list holds what has been read. The CID table is updated as
// CIDs are read and never cleared.
Outcome decode(VarnokData& data, ByteReader& in) {
    if (!in.ensure(kMagicSize)) {
        return Outcome::ShortMagic;
    }
    if (std::memcmp(in.take(kMagicSize), kBinaryMagic, kMagicSize) != 0) {
        return Outcome::WrongMagic;
    }
    if (!in.ensure(1)) {
        return Outcome::EndsAfterMagic;
    }
    if (!in.ensure(kHeaderSize - kMagicSize)) {
        return Outcome::EndsInHeader;
    }
    in.setBigEndian((in.u8() & kByteOrderBigEndian) != 0);
    data.versionFirst = in.u16();
    data.versionSecond = in.u16();
    // Unsigned, as the writer stores it: every count from 0 to 65,535 loads.
    const std::size_t blockCount = in.u16();

    data.blocks.clear();
    data.blocks.reserve(believable(blockCount, in, kBlockHeadSize));
    for (std::size_t b = 0; b < blockCount; ++b) {
        if (!readBlock(data, in)) {
            return Outcome::EndsInBlock;
        }
    }
    // Bytes after the last block are not looked at.
    data.valid = true;
    return Outcome::Loaded;
}

}  // namespace

int VarnokData::readVarnokBinary(const char* path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file) {
        return -1;
    }
    // The file's length, where it can be told, bounds the sizing of the block
    // list by what the file can hold.
    std::size_t length = 0;
    if (file.seekg(0, std::ios::end)) {
        const std::streamoff end = file.tellg();
        length = end > 0 ? static_cast<std::size_t>(end) : 0;
    }
    file.clear();
    file.seekg(0, std::ios::beg);
    ByteReader in(file, length);
    // Unlike the buffer loader, the file loader has one failure result: a
    // file without the magic and one that ends early, in the header or in a
    // block, are all -1.
    return decode(*this, in) == Outcome::Loaded ? 0 : -1;
}

int VarnokData::readVarnokBinaryBuf(const char* buffer, unsigned int size) {
    ByteReader in(reinterpret_cast<const unsigned char*>(buffer), size);
    switch (decode(*this, in)) {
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
