// The checks of what the writer produces from Unicode text, made while the
// format's own reader (BinaryFormat.h) walks the image.
#include "ImageCheck.h"

#include <BinaryFormat.h>

#include <cstring>

namespace varnok_tooling {

namespace fmt = norvane_private;

namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
// The loaders take the block count as a signed 16-bit number.
constexpr std::uint32_t kMaxBlocks = 0x7FFF;

// Source flags of a record: bits 0 to 4 the sources, bit 5 the CID
// entries, bit 7 a second kRSUnicode value; the import never sets bit 6.
constexpr unsigned kSourceBits = 0x1F;
constexpr unsigned kCidBit = 0x20;
constexpr unsigned kUnusedBit = 0x40;
constexpr unsigned kSecondUnicodeBit = 0x80;

// The first fault, where the piece that holds it begins.
struct Fault {
    std::size_t offset;
    std::string reason;
};

unsigned popCount(unsigned bits) {
    unsigned n = 0;
    for (; bits != 0; bits &= bits - 1) {
        ++n;
    }
    return n;
}

void checkRecord(const fmt::RecordView& record, std::size_t at) {
    const unsigned flags = record.sourceFlags();
    const unsigned expected =
        popCount(flags & kSourceBits) + ((flags & kSecondUnicodeBit) != 0 ? 1 : 0);
    if ((flags & kUnusedBit) != 0 || ((flags & kSecondUnicodeBit) != 0 && (flags & 1) == 0)) {
        throw Fault{at, "a character record has source flags the import never sets"};
    }
    if (record.radStrokeCount() != expected) {
        throw Fault{at, "a character record's radical-stroke count disagrees with its flags"};
    }
    if ((record.cidCount() != 0) != ((flags & kCidBit) != 0)) {
        throw Fault{at, "a character record's CID count disagrees with its flags"};
    }
}

void checkPosition(const fmt::HanYuValue& ref, std::size_t at) {
    // The import reads one digit of volume and flag, four of page, two of position.
    if (ref.volume > 9 || ref.page > 9999 || ref.position > 99 || ref.isVirtual > 9) {
        throw Fault{at, "a dictionary position holds values no kHanYu value gives"};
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

// Throws the reader's fault, if it met one.
void requireReadable(const fmt::ImageReader& in) {
    if (in.fault() != fmt::ImageFault::None) {
        throw Fault{in.faultOffset(), std::string("the image ") + in.faultReason()};
    }
}

void walkBlock(fmt::ImageReader& in, std::size_t index, ImageSummary& summary) {
    const std::size_t at = in.offset();
    fmt::ImageBlockHead head;
    in.readBlockHead(head);
    requireReadable(in);
    const BlockInfo block{head.first, head.last, head.records, head.readingSets, head.hanYu};
    checkRange(block, summary.blocks.empty() ? nullptr : &summary.blocks.back(), index, at);
    DatabaseCounts& counts = summary.counts;
    fmt::RecordView record;
    for (std::size_t i = 0; i < head.records; ++i) {
        const std::size_t recordAt = in.offset();
        in.readRecord(record);
        requireReadable(in);
        checkRecord(record, recordAt);
        counts.radicalStrokeValues += record.radStrokeCount();
        counts.cidEntries += record.cidCount();
    }
    fmt::ReadingSetView set;
    for (std::size_t i = 0; i < head.readingSets; ++i) {
        in.readReadingSet(set);
        requireReadable(in);
        for (int list = 0; list < kReadingLists; ++list) {
            counts.readings[static_cast<std::size_t>(list)] += set.count(list);
        }
    }
    fmt::HanYuValue ref;
    for (std::size_t i = 0; i < head.hanYu; ++i) {
        const std::size_t refAt = in.offset();
        in.readDictionaryPosition(ref);
        requireReadable(in);
        checkPosition(ref, refAt);
        const bool any =
            ref.volume != 0 || ref.page != 0 || ref.position != 0 || ref.isVirtual != 0;
        counts.hanYuPositions += any ? 1 : 0;
    }
    counts.records += head.records;
    counts.codePoints += head.records;
    summary.blocks.push_back(block);
}

void walkWholeImage(const unsigned char* data, std::size_t size, ImageSummary& summary) {
    fmt::ImageReader in(data, size);
    fmt::ImageHeader header;
    in.readHeader(header);
    requireReadable(in);
    // The writer writes the flag 0; a big-endian image has the flag 1. The
    // loaders look at bit 0 only, but no writer sets the others.
    if (data[fmt::kMagicSize] > 1) {
        throw Fault{fmt::kMagicSize, "the byte-order flag is neither 0 nor 1"};
    }
    if (header.blockCount > kMaxBlocks) {
        throw Fault{fmt::kHeaderSize - 2, "more blocks than the format allows"};
    }
    summary.versionFirst = header.versionFirst;
    summary.versionSecond = header.versionSecond;
    for (std::size_t b = 0; b < header.blockCount; ++b) {
        walkBlock(in, b, summary);
    }
    if (in.remaining() != 0) {
        throw Fault{in.offset(), "bytes follow the last block"};
    }
}

}  // namespace

bool hasBinaryMagic(const unsigned char* data, std::size_t size) {
    return size >= fmt::kMagicSize && std::memcmp(data, fmt::kBinaryMagic, fmt::kMagicSize) == 0;
}

std::string checkBinaryImage(const unsigned char* data, std::size_t size, ImageSummary& summary) {
    summary = ImageSummary();
    try {
        walkWholeImage(data, size, summary);
    } catch (const Fault& fault) {
        return "at offset " + std::to_string(fault.offset) + ": " + fault.reason;
    }
    return "";
}

}  // namespace varnok_tooling
