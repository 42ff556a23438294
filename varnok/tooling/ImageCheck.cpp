// A bounds-checked walk over a binary database image, with the checks of
// what the writer produces from Unicode text.
#include "ImageCheck.h"

#include <cstring>

namespace varnok_tooling {

namespace {

constexpr char kMagic[] = "zefra varnok binary";
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
// The loaders take the block count as a signed 16-bit number.
constexpr std::uint32_t kMaxBlocks = 0x7FFF;

// Source flags of a record: bits 0 to 4 the sources, bit 5 the CID
// entries, bit 7 a second kRSUnicode value; the import never sets bit 6.
constexpr unsigned kSourceBits = 0x1F;
constexpr unsigned kCidBit = 0x20;
constexpr unsigned kUnusedBit = 0x40;
constexpr unsigned kSecondUnicodeBit = 0x80;

// A fault found at some offset; the walk stops at the first.
struct Fault {
    std::size_t offset;
    std::string reason;
};

class ImageWalk {
  public:
    ImageWalk(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    void setBigEndian(bool big) { bigEndian_ = big; }
    std::size_t offset() const { return pos_; }

    std::uint32_t number(std::size_t width, const char* what) {
        if (size_ - pos_ < width) {
            throw Fault{pos_, std::string("the image ends inside ") + what};
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = (value << 8) | data_[pos_ + (bigEndian_ ? i : width - 1 - i)];
        }
        pos_ += width;
        return value;
    }
    void skip(std::size_t count, const char* what) {
        if (size_ - pos_ < count) {
            throw Fault{pos_, std::string("the image ends inside ") + what};
        }
        pos_ += count;
    }
    bool atEnd() const { return pos_ == size_; }

  private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool bigEndian_ = false;
};

unsigned popCount(unsigned bits) {
    unsigned n = 0;
    for (; bits != 0; bits &= bits - 1) {
        ++n;
    }
    return n;
}

void walkRecord(ImageWalk& in, DatabaseCounts& counts) {
    const std::size_t at = in.offset();
    in.number(1, "a character record");  // total strokes: any 8-bit value
    const unsigned flags = in.number(1, "a character record");
    const unsigned radicalStrokes = in.number(1, "a character record");
    const unsigned cids = in.number(1, "a character record");
    const unsigned expected =
        popCount(flags & kSourceBits) + ((flags & kSecondUnicodeBit) != 0 ? 1 : 0);
    if ((flags & kUnusedBit) != 0 || ((flags & kSecondUnicodeBit) != 0 && (flags & 1) == 0)) {
        throw Fault{at, "a character record has source flags the import never sets"};
    }
    if (radicalStrokes != expected) {
        throw Fault{at, "a character record's radical-stroke count disagrees with its flags"};
    }
    if ((cids != 0) != ((flags & kCidBit) != 0)) {
        throw Fault{at, "a character record's CID count disagrees with its flags"};
    }
    in.skip(2 * radicalStrokes + 5 * cids, "a character record");
    counts.radicalStrokeValues += radicalStrokes;
    counts.cidEntries += cids;
}

void walkReadingSet(ImageWalk& in, DatabaseCounts& counts) {
    std::uint32_t listSizes[kReadingLists];
    for (std::uint32_t& n : listSizes) {
        n = in.number(1, "a reading set");
    }
    for (int list = 0; list < kReadingLists; ++list) {
        for (std::uint32_t k = 0; k < listSizes[list]; ++k) {
            in.skip(in.number(1, "a reading"), "a reading");
        }
        counts.readings[static_cast<std::size_t>(list)] += listSizes[list];
    }
}

void walkPosition(ImageWalk& in, DatabaseCounts& counts) {
    const std::size_t at = in.offset();
    const std::uint32_t volume = in.number(1, "a dictionary position");
    const std::uint32_t page = in.number(2, "a dictionary position");
    const std::uint32_t position = in.number(1, "a dictionary position");
    const std::uint32_t isVirtual = in.number(1, "a dictionary position");
    // The import reads one digit of volume and flag, four of page, two of position.
    if (volume > 9 || page > 9999 || position > 99 || isVirtual > 9) {
        throw Fault{at, "a dictionary position holds values no kHanYu value gives"};
    }
    if (volume != 0 || page != 0 || position != 0 || isVirtual != 0) {
        ++counts.hanYuPositions;
    }
}

void checkRange(const BlockInfo& block, const BlockInfo* previous, std::size_t index,
                std::size_t at) {
    const std::string name = "block " + std::to_string(index + 1);
    const auto first = static_cast<std::uint32_t>(block.first);
    const auto last = static_cast<std::uint32_t>(block.last);
    if (first > kMaxCodePoint || last > kMaxCodePoint) {
        throw Fault{at, name + " (" + formatCodePoint(first) + ".." + formatCodePoint(last) +
                            ") lies beyond U+10FFFF"};
    }
    if (last < first) {
        throw Fault{at, name + " ends (" + formatCodePoint(last) + ") before it starts (" +
                            formatCodePoint(first) + ")"};
    }
    if (previous != nullptr && block.first <= previous->last) {
        throw Fault{at, name + " (" + formatCodePoint(first) + ") overlaps or precedes block " +
                            std::to_string(index) + " (ending " +
                            formatCodePoint(static_cast<std::uint32_t>(previous->last)) + ")"};
    }
    const std::uint32_t span = last - first + 1;
    if (block.records != span || block.readingSets != span || block.positions != span) {
        throw Fault{at, name + " holds " + std::to_string(block.records) + " records, " +
                            std::to_string(block.readingSets) + " reading sets and " +
                            std::to_string(block.positions) + " positions for " +
                            std::to_string(span) + " code points"};
    }
}

void walkImage(ImageWalk& in, ImageSummary& summary) {
    in.skip(kMagicSize, "the header");
    const std::uint32_t flag = in.number(1, "the header");
    if (flag > 1) {
        throw Fault{kMagicSize, "the byte-order flag is neither 0 nor 1"};
    }
    in.setBigEndian(flag == 1);
    summary.versionFirst = static_cast<std::uint16_t>(in.number(2, "the header"));
    summary.versionSecond = static_cast<std::uint16_t>(in.number(2, "the header"));
    const std::uint32_t blockCount = in.number(2, "the header");
    if (blockCount > kMaxBlocks) {
        throw Fault{in.offset() - 2, "more blocks than the format allows"};
    }
    for (std::uint32_t b = 0; b < blockCount; ++b) {
        const std::size_t at = in.offset();
        BlockInfo block;
        block.first = static_cast<std::int32_t>(in.number(4, "a block head"));
        block.last = static_cast<std::int32_t>(in.number(4, "a block head"));
        block.records = in.number(2, "a block head");
        block.readingSets = in.number(2, "a block head");
        block.positions = in.number(2, "a block head");
        checkRange(block, summary.blocks.empty() ? nullptr : &summary.blocks.back(), b, at);
        for (std::uint32_t r = 0; r < block.records; ++r) {
            walkRecord(in, summary.counts);
        }
        for (std::uint32_t s = 0; s < block.readingSets; ++s) {
            walkReadingSet(in, summary.counts);
        }
        for (std::uint32_t p = 0; p < block.positions; ++p) {
            walkPosition(in, summary.counts);
        }
        summary.counts.records += block.records;
        summary.counts.codePoints += block.records;
        summary.blocks.push_back(block);
    }
    if (!in.atEnd()) {
        throw Fault{in.offset(), "bytes follow the last block"};
    }
}

}  // namespace

bool hasBinaryMagic(const unsigned char* data, std::size_t size) {
    return size >= kMagicSize && std::memcmp(data, kMagic, kMagicSize) == 0;
}

std::string checkBinaryImage(const unsigned char* data, std::size_t size, ImageSummary& summary) {
    summary = ImageSummary();
    if (!hasBinaryMagic(data, size)) {
        return "at offset 0: no binary magic";
    }
    ImageWalk in(data, size);
    try {
        walkImage(in, summary);
    } catch (const Fault& fault) {
        return "at offset " + std::to_string(fault.offset) + ": " + fault.reason;
    }
    return "";
}

}  // namespace varnok_tooling
