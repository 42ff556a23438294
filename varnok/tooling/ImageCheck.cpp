// The checks of what the writer produces from Unicode text, made while the
// format's own reader (BinaryFormat.h) walks the image.
#include "ImageCheck.h"

#include <BinaryFormat.h>

#include <array>
#include <cstring>

#include "UnihanText.h"

namespace varnok_tooling {

namespace fmt = norvane_private;

namespace {

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

// The first fault, where the piece that holds it begins.
struct Fault {
    std::size_t offset;
    std::string reason;
};

// The radical-stroke count that goes with each source-flags byte: one
// value per source flag, and a second kRSUnicode value with bit 7; or
// kFlagsNeverSet for flags the import never sets (bit 6, or bit 7 without
// a first kRSUnicode value).
constexpr std::uint8_t kFlagsNeverSet = 0xFF;

constexpr std::array<std::uint8_t, 256> radStrokeCountsByFlags() {
    std::array<std::uint8_t, 256> counts{};
    for (unsigned flags = 0; flags < counts.size(); ++flags) {
        if ((flags & fmt::kFlagUnused) != 0 ||
            ((flags & fmt::kFlagSecondUnicode) != 0 && (flags & 1) == 0)) {
            counts[flags] = kFlagsNeverSet;
            continue;
        }
        unsigned n = (flags & fmt::kFlagSecondUnicode) != 0 ? 1 : 0;
        for (unsigned bits = flags & fmt::kFlagSources; bits != 0; bits &= bits - 1) {
            ++n;
        }
        counts[flags] = static_cast<std::uint8_t>(n);
    }
    return counts;
}

constexpr std::array<std::uint8_t, 256> kRadStrokeCounts = radStrokeCountsByFlags();

void checkRecordFlags(const fmt::RecordView& record, std::size_t at) {
    const unsigned flags = record.sourceFlags();
    const unsigned expected = kRadStrokeCounts[flags];
    if (expected == kFlagsNeverSet) {
        throw Fault{at, "a character record has source flags the import never sets"};
    }
    if (record.radStrokeCount() != expected) {
        throw Fault{at, "a character record's radical-stroke count disagrees with its flags"};
    }
    if ((record.cidCount() != 0) != ((flags & fmt::kFlagZefra) != 0)) {
        throw Fault{at, "a character record's CID count disagrees with its flags"};
    }
}

// The values of a record within the ranges of Unicode's data, as the check
// of text holds them; residual strokes are stored in two's complement.
void checkRecordValues(const fmt::RecordView& record, std::size_t at) {
    if (record.totalStrokes() != 0 && !isTotalStrokes(record.totalStrokes())) {
        throw Fault{at, "a character record's total strokes lie outside Unicode's range"};
    }
    for (std::size_t k = 0; k < record.radStrokeCount(); ++k) {
        const fmt::RadStrokeValue value = record.radStroke(k);
        if (!isRadical(value.radical) ||
            !isResidualStrokes(static_cast<std::int8_t>(value.residual))) {
            throw Fault{at, "a character record's radical-stroke value " +
                                std::to_string(value.radical) + "." +
                                std::to_string(static_cast<std::int8_t>(value.residual)) +
                                " lies outside Unicode's ranges"};
        }
    }
    for (std::size_t k = 0; k < record.cidCount(); ++k) {
        const fmt::CidValue entry = record.cidEntry(k);
        if (!isCidEntry(entry.cid, entry.radical, entry.formStrokes, entry.residual)) {
            throw Fault{at, "a character record's Japan1-6 entry for CID " +
                                std::to_string(entry.cid) + " lies outside Unicode's ranges"};
        }
    }
}

void checkReadings(const fmt::ReadingSetView& set, std::size_t at) {
    bool clean = true;
    set.forEachString([&clean](int, const char* text, std::size_t length) {
        clean = clean && isCleanReading(text, length);
    });
    if (!clean) {
        throw Fault{at, "a reading is not UTF-8 text without control characters"};
    }
}

// All zero: the writer's filler for a code point without a kHanYu value.
bool isNoPosition(const fmt::HanYuValue& ref) {
    return ref.volume == 0 && ref.page == 0 && ref.position == 0 && ref.isVirtual == 0;
}

void checkPosition(const fmt::HanYuValue& ref, std::size_t at) {
    if (!isNoPosition(ref) &&
        !isDictionaryPosition(ref.volume, ref.page, ref.position, ref.isVirtual)) {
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

// Throws the reader's fault.
[[noreturn]] void throwUnreadable(const fmt::ImageReader& in) {
    throw Fault{in.faultOffset(), std::string("the image ") + in.faultReason()};
}

// Throws the reader's fault, if it met one.
void requireReadable(const fmt::ImageReader& in) {
    if (in.fault() != fmt::ImageFault::None) {
        throwUnreadable(in);
    }
}

// Reads count pieces of one kind with Read, a member of the reader (a
// template argument, so that each read is compiled into the loop), and
// hands each to check with the offset where it begins; stops at the first
// piece the image does not hold whole.
template <class Piece, bool (fmt::ImageReader::*Read)(Piece&), class Check>
void walkPieces(fmt::ImageReader& in, std::size_t count, Check check) {
    Piece piece;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = in.offset();
        if (!(in.*Read)(piece)) {
            throwUnreadable(in);
        }
        check(piece, at);
    }
}

// The dictionary positions, of fixed size, are taken in one step: those the
// image holds whole are checked in order, then the cut, if any, is reported.
void walkPositions(fmt::ImageReader& in, std::size_t count, DatabaseCounts& counts) {
    const std::size_t at = in.offset();
    const unsigned char* stored = nullptr;
    const std::size_t whole = in.readDictionaryPositions(count, stored);
    for (std::size_t i = 0; i < whole; ++i) {
        const fmt::HanYuValue ref =
            fmt::HanYuValue::at(stored + fmt::kHanYuSize * i, in.bigEndian());
        checkPosition(ref, at + fmt::kHanYuSize * i);
        counts.hanYuPositions += isNoPosition(ref) ? 0 : 1;
    }
    requireReadable(in);
}

void walkBlock(fmt::ImageReader& in, std::size_t index, Database& db) {
    const std::size_t at = in.offset();
    fmt::ImageBlockHead head;
    in.readBlockHead(head);
    requireReadable(in);
    const BlockInfo block{head.first, head.last, head.records, head.readingSets, head.hanYu};
    checkRange(block, db.blocks.empty() ? nullptr : &db.blocks.back(), index, at);
    // Counted in a copy, written back once the block is walked, so that the
    // counts may stay in registers meanwhile.
    DatabaseCounts counts = db.counts;
    walkPieces<fmt::RecordView, &fmt::ImageReader::readRecord>(
        in, head.records, [&counts](const fmt::RecordView& record, std::size_t recordAt) {
            checkRecordFlags(record, recordAt);
            checkRecordValues(record, recordAt);
            counts.radicalStrokeValues += record.radStrokeCount();
            counts.cidEntries += record.cidCount();
        });
    walkPieces<fmt::ReadingSetView, &fmt::ImageReader::readReadingSet>(
        in, head.readingSets, [&counts](const fmt::ReadingSetView& set, std::size_t setAt) {
            if (!set.hasStrings()) {
                return;
            }
            checkReadings(set, setAt);
            for (int list = 0; list < kReadingLists; ++list) {
                counts.readings[static_cast<std::size_t>(list)] += set.count(list);
            }
        });
    walkPositions(in, head.hanYu, counts);
    counts.records += head.records;
    counts.codePoints += head.records;
    db.counts = counts;
    db.blocks.push_back(block);
}

void walkWholeImage(const unsigned char* data, std::size_t size, Database& db) {
    fmt::ImageReader in(data, size);
    fmt::ImageHeader header;
    in.readHeader(header);
    requireReadable(in);
    // The writer writes the flag 0; a big-endian image has the flag 1. The
    // loaders look at bit 0 only, but no writer sets the others.
    if (header.byteOrderFlag > 1) {
        throw Fault{fmt::kMagicSize, "the byte-order flag is neither 0 nor 1"};
    }
    db.versionFirst = header.versionFirst;
    db.versionSecond = header.versionSecond;
    for (std::size_t b = 0; b < header.blockCount; ++b) {
        walkBlock(in, b, db);
    }
    if (in.remaining() != 0) {
        throw Fault{in.offset(), "bytes follow the last block"};
    }
}

}  // namespace

bool hasBinaryMagic(const unsigned char* data, std::size_t size) {
    return size >= fmt::kMagicSize && std::memcmp(data, fmt::kBinaryMagic, fmt::kMagicSize) == 0;
}

std::string checkBinaryImage(const unsigned char* data, std::size_t size, Database& db) {
    db.blocks.clear();
    db.counts = DatabaseCounts();
    try {
        walkWholeImage(data, size, db);
    } catch (const Fault& fault) {
        return "at offset " + std::to_string(fault.offset) + ": " + fault.reason;
    }
    return "";
}

}  // namespace varnok_tooling
