// Loading the binary database from a file or a caller's buffer.
//
// Both loaders decode an image held whole in memory with the format's one
// reader (BinaryFormat.h): the buffer loader the caller's buffer, the file
// loader the file's bytes, mapped or read in one piece (FileImage). They
// differ only in how they report the outcome.
//
// A block is kept in the file's own layout, so a load checks each entry with
// the reader and copies: the records of a little-endian image in one piece,
// the reading sets in runs of those kept as stored (an empty set takes no
// bytes in memory), the dictionary positions in one piece. Input is never
// trusted further than its own length: an entry is taken only when the image
// holds it whole, and every list is sized from what was read, or from what
// the rest of the image can hold, not from what a count claims, so a load
// allocates in proportion to its input.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "BinaryFormat.h"
#include "FileImage.h"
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

// The offsets of a block's entries (see EntryList): the leading 0, then
// where each entry ends, in storage kept from block to block. start() makes
// room for as many entries as the rest of the image can hold, so that they
// are then added without a check each.
class EntryOffsets {
  public:
    // Room for `most` entries after the leading 0.
    std::size_t* start(std::size_t most) {
        if (capacity_ < most + 1) {
            storage_.reset(new std::size_t[most + 1]);
            capacity_ = most + 1;
        }
        storage_[0] = 0;
        return storage_.get();
    }

  private:
    std::unique_ptr<std::size_t[]> storage_;
    std::size_t capacity_ = 0;
};

// The buffers a load gathers a block's entries in, kept from block to block:
// offsets always, bytes where the image's cannot be taken as they are.
struct Scratch {
    EntryOffsets recordOffsets;
    EntryOffsets setOffsets;
    std::vector<unsigned char> swapped;  // records of a big-endian image
    std::vector<unsigned char> sets;
    std::vector<unsigned char> hanYu;  // positions of a big-endian image
};

// A stored string is read whole; like the C string it once was, it ends at
// its first NUL byte.
std::size_t cutAtNul(const char* text, std::size_t length) {
    const void* nul = std::memchr(text, 0, length);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : length;
}

// Whether a reading set reads back as stored: no count and no string length
// that needs a run of its own in memory (255), and no NUL byte in a string.
// Readings are text, which holds neither 0x00 nor 0xFF: a set known to hold
// no 0xFF at all (noLongRun) whose string bytes hold no 0x00 is taken at
// once; any other is looked at string by string.
bool keptAsStored(const ReadingSetView& set, bool noLongRun) {
    const unsigned char* strings = set.bytes() + kReadingSetHeadSize;
    if (noLongRun && std::memchr(strings, 0, set.size() - kReadingSetHeadSize) == nullptr) {
        return true;
    }
    for (int list = 0; list < kReadingLists; ++list) {
        if (set.count(list) == kLongRun) {
            return false;
        }
    }
    bool kept = true;
    set.forEachString([&kept](int, const char* text, std::size_t size) {
        kept = kept && size != kLongRun && std::memchr(text, 0, size) == nullptr;
    });
    return kept;
}

// Where the image's next byte 0xFF stands, looked for a window at a time
// from the pieces asked about, which come in image order. Readings hold no
// 0xFF, so for most blocks a few looks answer for all their reading sets.
class LongRunFinder {
  public:
    // For the pieces in [from, imageEnd).
    LongRunFinder(const unsigned char* from, const unsigned char* imageEnd)
        : imageEnd_(imageEnd), clearUntil_(from) {}

    // Whether [from, to) holds no 0xFF; from does not precede an earlier from.
    bool noneIn(const unsigned char* from, const unsigned char* to) {
        if (to > clearUntil_) {
            const auto span = std::min(std::max(kWindow, static_cast<std::size_t>(to - from)),
                                       static_cast<std::size_t>(imageEnd_ - from));
            const void* found = std::memchr(from, kLongRun, span);
            clearUntil_ = found != nullptr ? static_cast<const unsigned char*>(found) : from + span;
        }
        return to <= clearUntil_;
    }

  private:
    static constexpr std::size_t kWindow = 4096;
    const unsigned char* imageEnd_;
    const unsigned char* clearUntil_;  // no 0xFF from the last look to here
};

// Appends a reading set that does not read back as stored, set anew in the
// memory layout.
void appendChangedReadingSet(const ReadingSetView& set, std::vector<unsigned char>& out) {
    for (int list = 0; list < kReadingLists; ++list) {
        appendRun(out, set.count(list));
    }
    set.forEachString([&out](int, const char* text, std::size_t length) {
        const std::size_t kept = cutAtNul(text, length);
        appendRun(out, kept);
        out.insert(out.end(), text, text + kept);
    });
}

// Gathers a block's reading sets in the memory layout: nothing for an empty
// set, the set's bytes unchanged where they need no change, else set anew.
// Sets kept as stored follow one another in the image as in memory, but for
// the empty sets between them, so each run of them is copied in one piece.
class ReadingSetGatherer {
  public:
    // For the sets in [from, imageEnd).
    ReadingSetGatherer(std::vector<unsigned char>& out, const unsigned char* from,
                       const unsigned char* imageEnd)
        : out_(out), longRuns_(from, imageEnd) {}

    void add(const ReadingSetView& set) {
        if (!set.hasStrings()) {
            return;
        }
        if (!keptAsStored(set, longRuns_.noneIn(set.bytes(), set.bytes() + set.size()))) {
            flush();
            appendChangedReadingSet(set, out_);
            size_ = out_.size();
            return;
        }
        if (set.bytes() != runEnd_) {
            flush();
            runStart_ = set.bytes();
        }
        runEnd_ = set.bytes() + set.size();
        size_ += set.size();
    }
    // The size of the sets gathered so far.
    std::size_t size() const { return size_; }
    void flush() {
        out_.insert(out_.end(), runStart_, runEnd_);
        runStart_ = runEnd_ = nullptr;
    }

  private:
    std::vector<unsigned char>& out_;
    LongRunFinder longRuns_;
    const unsigned char* runStart_ = nullptr;  // the run of kept sets not yet copied
    const unsigned char* runEnd_ = nullptr;
    std::size_t size_ = 0;  // of out_ and the run
};

// Appends a record of a big-endian image in the memory layout, which
// differs only in the byte order of the CIDs.
void appendLittleEndian(const RecordView& record, std::vector<unsigned char>& out) {
    const std::size_t start = out.size();
    out.insert(out.end(), record.bytes(), record.bytes() + record.size());
    for (std::size_t k = 0; k < record.cidCount(); ++k) {
        unsigned char* cid = out.data() + start + record.cidOffset(k);
        std::swap(cid[0], cid[1]);
    }
}

// The records of a block, checked, with their CIDs stored in the CID table.
// Their bytes as stored in memory are the image's own, or for a big-endian
// image a copy with the CIDs turned little-endian.
EntryList readRecords(VarnokData& data, ImageReader& in, const ImageBlockHead& head,
                      Scratch& scratch) {
    const unsigned char* const start = in.position();
    // Each record read takes at least its head from the image.
    std::size_t* const offsets = scratch.recordOffsets.start(
        std::min<std::size_t>(head.records, in.remaining() / kRecordHeadSize));
    std::size_t count = 0;
    scratch.swapped.clear();
    RecordView record;
    for (std::size_t i = 0; i < head.records && in.readRecord(record); ++i) {
        offsets[++count] = static_cast<std::size_t>(in.position() - start);
        if (in.bigEndian()) {
            appendLittleEndian(record, scratch.swapped);
        }
        const std::int32_t cp = codePointAt(head.first, i);
        for (std::size_t k = 0; k < record.cidCount(); ++k) {
            data.storeCid(record.cidEntry(k).cid, cp);
        }
    }
    return EntryList{offsets, count, in.bigEndian() ? scratch.swapped.data() : start};
}

// The reading sets of a block, checked, in the memory layout.
EntryList readReadingSets(ImageReader& in, const ImageBlockHead& head, Scratch& scratch) {
    // Each set read takes at least its counts from the image.
    std::size_t* const offsets = scratch.setOffsets.start(
        std::min<std::size_t>(head.readingSets, in.remaining() / kReadingSetHeadSize));
    std::size_t count = 0;
    scratch.sets.clear();
    ReadingSetGatherer sets(scratch.sets, in.position(), in.position() + in.remaining());
    ReadingSetView set;
    for (std::size_t i = 0; i < head.readingSets && in.readReadingSet(set); ++i) {
        sets.add(set);
        offsets[++count] = sets.size();
    }
    sets.flush();
    return EntryList{offsets, count, scratch.sets.data()};
}

// The dictionary positions of a block, checked; returns their bytes in the
// memory layout and their number.
const unsigned char* readHanYu(ImageReader& in, const ImageBlockHead& head, Scratch& scratch,
                               std::size_t& count) {
    const unsigned char* stored = nullptr;
    count = in.readDictionaryPositions(head.hanYu, stored);
    if (!in.bigEndian()) {
        return stored;
    }
    std::vector<unsigned char>& copy = scratch.hanYu;
    copy.assign(stored, stored + kHanYuSize * count);
    for (std::size_t i = 0; i < count; ++i) {
        std::swap(copy[kHanYuSize * i + 1], copy[kHanYuSize * i + 2]);  // the page
    }
    return copy.data();
}

// Appends the next block to the database. False when the input does not
// hold it whole; the block is then kept with the entries read whole before
// the cut, unless even its head was cut off.
bool readBlock(VarnokData& data, ImageReader& in, Scratch& scratch) {
    ImageBlockHead head;
    if (!in.readBlockHead(head)) {
        return false;
    }
    const EntryList records = readRecords(data, in, head, scratch);
    const EntryList sets = readReadingSets(in, head, scratch);
    std::size_t hanYuCount = 0;
    const unsigned char* hanYu = readHanYu(in, head, scratch, hanYuCount);
    data.blocks.emplace_back(head.first, head.last, records, sets, hanYu, hanYuCount);
    return in.fault() == ImageFault::None;
}

Outcome headerOutcome(ImageFault fault) {
    switch (fault) {
        case ImageFault::ShortMagic:
            return Outcome::ShortMagic;
        case ImageFault::WrongMagic:
            return Outcome::WrongMagic;
        case ImageFault::EndsAfterMagic:
            return Outcome::EndsAfterMagic;
        default:
            return Outcome::EndsInHeader;
    }
}

// Replaces the database with the one the image holds. Nothing changes until
// the whole header is present; from then on the version pair is the image's
// and the block list holds what has been read. The CID table is updated as
// CIDs are read and never cleared.
Outcome decode(VarnokData& data, const unsigned char* bytes, std::size_t size) {
    ImageReader in(bytes, size);
    ImageHeader header;
    if (!in.readHeader(header)) {
        return headerOutcome(in.fault());
    }
    data.versionFirst = header.versionFirst;
    data.versionSecond = header.versionSecond;
    data.blocks.clear();
    data.blocks.reserve(std::min<std::size_t>(header.blockCount, in.remaining() / kBlockHeadSize));
    Scratch scratch;
    for (std::size_t b = 0; b < header.blockCount; ++b) {
        if (!readBlock(data, in, scratch)) {
            return Outcome::EndsInBlock;
        }
    }
    // Bytes after the last block are not looked at.
    data.valid = true;
    return Outcome::Loaded;
}

}  // namespace

int VarnokData::readVarnokBinary(const char* path) {
    FileImage file;
    if (path == nullptr || !file.open(path)) {
        return -1;
    }
    // Unlike the buffer loader, the file loader has one failure result: a
    // file without the magic and one that ends early, in the header or in a
    // block, are all -1.
    return decode(*this, file.data(), file.size()) == Outcome::Loaded ? 0 : -1;
}

int VarnokData::readVarnokBinaryBuf(const char* buffer, unsigned int size) {
    if (buffer == nullptr) {
        size = 0;
    }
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
