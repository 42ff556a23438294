// Loading the binary database from a file or a caller's buffer.
//
// Both loaders run one decoder over one byte reader: for the buffer loader
// the reader holds the caller's whole buffer, for the file loader it reads
// the file through a small window that it refills as the decoder asks for
// bytes. The loaders differ only in how they report the decoder's outcome.
//
// Input is never trusted further than its own length. A piece is taken only
// when the input holds it whole; an entry cut off by the end of the input is
// not taken at all. A list is sized from its stored count only as far as the
// rest of the input could hold its entries, so a load allocates in
// proportion to its input, whatever counts that input claims.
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
    ByteReader(const unsigned char* data, std::size_t size) : pos_(data), end_(data + size) {}
    // Over an open file, whose length is given when known (else 0).
    ByteReader(std::istream& file, std::size_t length)
        : file_(&file), unread_(length), window_(new unsigned char[kWindowSize]) {
        pos_ = end_ = window_.get();
    }

    void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }

    bool ensure(std::size_t n) { return available() >= n || refill(n); }
    // Bytes the input still holds, as far as is known: those in hand and
    // those of the file not yet read. Bounds the sizing of lists.
    std::size_t remaining() const { return available() + unread_; }
    const unsigned char* peek() const { return pos_; }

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
        std::memmove(window_.get(), pos_, kept);
        pos_ = window_.get();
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

    const unsigned char* pos_ = nullptr;
    const unsigned char* end_ = nullptr;
    bool bigEndian_ = false;
    std::istream* file_ = nullptr;
    std::size_t unread_ = 0;
    std::unique_ptr<unsigned char[]> window_;
};

// Entries of count that the rest of the input could hold at entrySize bytes
// each at least: what a list may be sized for.
std::size_t believable(std::size_t count, const ByteReader& in, std::size_t entrySize) {
    return std::min(count, in.remaining() / entrySize);
}

// A stored string is read whole; like the C string it once was, it ends at
// its first NUL byte.
std::size_t cutAtNul(const unsigned char* bytes, std::size_t length) {
    const void* nul = std::memchr(bytes, 0, length);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - bytes)
                          : length;
}

bool readRecords(VarnokData& data, RangeBlock& block, ByteReader& in, std::size_t count) {
    block.records.reserve(believable(count, in, kRecordHeadSize));
    for (std::size_t i = 0; i < count; ++i) {
        if (!in.ensure(kRecordHeadSize)) {
            return false;
        }
        const std::size_t numRadStrokes = in.peek()[2];
        const std::size_t numCids = in.peek()[3];
        if (!in.ensure(kRecordHeadSize + kRadStrokeSize * numRadStrokes +
                       kCidEntrySize * numCids)) {
            return false;
        }
        CharRecord rec;
        rec.totalStrokes = in.u8();
        rec.sourceFlags = in.u8();  // as stored, not compared with the counts
        rec.numRadStrokes = in.u8();
        rec.numCids = in.u8();
        rec.radStrokeStart = static_cast<std::uint32_t>(block.radStrokes.size());
        rec.cidStart = static_cast<std::uint32_t>(block.cidEntries.size());
        for (std::size_t k = 0; k < numRadStrokes; ++k) {
            RadStroke rs;
            rs.radical = in.u8();
            rs.residual = in.u8();
            block.radStrokes.push_back(rs);
        }
        const std::int32_t cp = codePointAt(block, i);
        for (std::size_t k = 0; k < numCids; ++k) {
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
    return true;
}

bool readReadingSets(RangeBlock& block, ByteReader& in, std::size_t count) {
    block.readingSets.reserve(believable(count, in, kReadingSetHeadSize));
    for (std::size_t i = 0; i < count; ++i) {
        if (!in.ensure(kReadingSetHeadSize)) {
            return false;
        }
        ReadingSet set;
        set.firstReading = static_cast<std::uint32_t>(block.readings.size());
        std::size_t strings = 0;
        for (std::uint8_t& n : set.counts) {
            n = in.u8();
            strings += n;
        }
        for (std::size_t k = 0; k < strings; ++k) {
            if (!in.ensure(1) || !in.ensure(1 + std::size_t{*in.peek()})) {
                block.readings.resize(set.firstReading);  // no part of a cut-off set
                return false;
            }
            const std::size_t length = in.u8();
            const unsigned char* bytes = in.take(length);
            block.readings.emplace_back(reinterpret_cast<const char*>(bytes),
                                        cutAtNul(bytes, length));
        }
        block.readingSets.push_back(set);
    }
    return true;
}

bool readHanYu(RangeBlock& block, ByteReader& in, std::size_t count) {
    block.hanYu.reserve(believable(count, in, kHanYuSize));
    for (std::size_t i = 0; i < count; ++i) {
        if (!in.ensure(kHanYuSize)) {
            return false;
        }
        HanYuRef ref;
        ref.volume = in.u8();
        ref.page = in.u16();
        ref.position = in.u8();
        ref.isVirtual = in.u8();
        block.hanYu.push_back(ref);
    }
    return true;
}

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
    const std::size_t records = in.u16();
    const std::size_t readingSets = in.u16();
    const std::size_t hanYu = in.u16();
    return readRecords(data, block, in, records) && readReadingSets(block, in, readingSets) &&
           readHanYu(block, in, hanYu);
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
    // The file's length, where it can be told, lets lists be sized at once.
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
