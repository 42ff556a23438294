// The binary database format, written once: its layout, and a reader that
// walks an image of it held in memory. The library's writer and loaders and
// the command-line tool all read the format through this header.
//
// Header-only and self-contained: it includes the standard library only,
// allocates nothing and exports nothing, so that a program linked against
// the shared library (whose own symbols are hidden) can use it as well.
//
// API
//   ImageReader reader(bytes, size);      // a cursor over [bytes, bytes + size)
//   reader.readHeader(header)             // magic, byte order, version pair, block count
//   reader.readBlockHead(head)            // first and last code point, three list counts
//   reader.readRecord(record)             // one character record (RecordView)
//   reader.readReadingSet(set)            // one reading set (ReadingSetView)
//   reader.readDictionaryPosition(ref)    // one dictionary position (HanYuValue)
//   reader.readDictionaryPositions(n, at) // n of them as stored, in one step
//   reader.offset(), reader.remaining()   // where the cursor stands, what is left
//   reader.fault(), reader.faultOffset(), reader.faultReason()
// Every read checks that the piece lies whole within the image; when it does
// not, the read returns false, the cursor stays at the start of that piece,
// and fault() says why (faultOffset() is where the piece begins). Once a
// read has failed, every later read fails with the same fault. Numbers of 16
// and 32 bits are decoded in the byte order the header names, so the views
// answer alike for either order. Views point into the caller's bytes and are
// valid as long as those bytes are.
//
// The layout (all numbers unsigned; no padding, no trailer):
//   header  26 bytes: magic "zefra varnok binary" (19, no terminator),
//           byte-order flag (1; bit 0 set: big-endian, other bits ignored),
//           first and second version number (2 + 2), block count (2)
//   block   head 14 bytes: first, last code point (4 + 4), numbers of
//           character records, reading sets, dictionary positions (2 each);
//           then the records, the reading sets, the dictionary positions
//   record  total strokes, source flags, R, N (1 each); R radical-stroke
//           entries (radical, residual strokes); N CID entries (CID 2 bytes,
//           radical, strokes of the radical's form, residual strokes)
//   reading set  four counts (1 each, lists kHanyuPinlu, kJapaneseKun,
//           kJapaneseOn, kMandarin), then the strings of list 0 to 3, each a
//           length byte and that many bytes
//   dictionary position  volume (1), page (2), position (1), virtual flag (1)
#ifndef VARNOK_SRC_BINARYFORMAT_H
#define VARNOK_SRC_BINARYFORMAT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace norvane_private {

inline constexpr char kBinaryMagic[] = "zefra varnok binary";
constexpr std::size_t kMagicSize = sizeof kBinaryMagic - 1;  // 19, no terminator stored
constexpr std::size_t kHeaderSize = kMagicSize + 1 + 2 + 2 + 2;
constexpr std::size_t kBlockHeadSize = 4 + 4 + 2 + 2 + 2;
constexpr std::size_t kRecordHeadSize = 4;  // total strokes, flags, R, N
constexpr std::size_t kRadStrokeSize = 2;   // radical, residual strokes
constexpr std::size_t kCidEntrySize = 5;    // CID (16 bits), radical, form strokes, residual
constexpr int kReadingLists = 4;            // kHanyuPinlu, kJapaneseKun, kJapaneseOn, kMandarin
constexpr std::size_t kReadingSetHeadSize = kReadingLists;  // one count byte per list
constexpr std::size_t kHanYuSize = 5;  // volume, page (16 bits), position, virtual flag
constexpr std::uint8_t kByteOrderBigEndian = 0x01;  // the only bit of the flag read

// What the field widths allow. The writer refuses a database beyond these,
// so every file it writes reads back as the database it came from.
constexpr std::size_t kMaxBlocks = 0xFFFF;
constexpr std::size_t kMaxBlockListEntries = 0xFFFF;  // records, reading sets, positions
constexpr std::size_t kMaxRunLength = 0xFF;           // R, N, strings in a list, bytes in a string

// Source flags of a character record: bits 0 to 4 for the radical-stroke
// sources 0 to 4, bit 5 when CID entries are present, bit 7 when a second
// kRSUnicode value is present. Bit 6 is never set.
constexpr std::uint8_t kFlagSources = 0x1F;
constexpr std::uint8_t kFlagZefra = 0x20;
constexpr std::uint8_t kFlagUnused = 0x40;
constexpr std::uint8_t kFlagSecondUnicode = 0x80;

static_assert(kMagicSize == 19 && kHeaderSize == 26 && kBlockHeadSize == 14 &&
                  kReadingSetHeadSize == sizeof(std::uint32_t),
              "the header, block head and reading set head sizes are fixed by the format");

// Why an image stops being readable.
enum class ImageFault : std::uint8_t {
    None,
    ShortMagic,        // fewer bytes than the magic
    WrongMagic,        // the first 19 bytes are not the magic
    EndsAfterMagic,    // nothing behind the magic
    EndsInHeader,      // inside the byte-order flag, version pair or block count
    EndsInBlockHead,   // inside the 14 bytes of a block head
    EndsInRecord,      // inside a character record
    EndsInReadingSet,  // inside a reading set's counts or strings
    EndsInDictionaryPosition
};

// A short English description of each fault, for messages, in the order
// of ImageFault.
inline constexpr const char* kImageFaultReasons[] = {
    "readable",
    "shorter than the 19-byte magic",
    "does not begin with the magic \"zefra varnok binary\"",
    "ends right after the magic",
    "ends inside the header (version pair or block count)",
    "ends inside a block head",
    "ends inside a character record",
    "ends inside a reading set",
    "ends inside a dictionary position"};
static_assert(sizeof kImageFaultReasons / sizeof *kImageFaultReasons ==
                  static_cast<std::size_t>(ImageFault::EndsInDictionaryPosition) + 1,
              "every fault has its description");

inline const char* describeImageFault(ImageFault fault) {
    return kImageFaultReasons[static_cast<std::size_t>(fault)];
}

// Little-endian and big-endian numbers at p.
inline std::uint16_t loadU16(const unsigned char* p, bool bigEndian) {
    return bigEndian ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                     : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}
inline std::uint32_t loadU32(const unsigned char* p, bool bigEndian) {
    const std::uint32_t a = loadU16(p, bigEndian);
    const std::uint32_t b = loadU16(p + 2, bigEndian);
    return bigEndian ? (a << 16 | b) : (b << 16 | a);
}

struct ImageHeader {
    std::uint8_t byteOrderFlag = 0;  // as stored; only bit 0 counts
    bool bigEndian = false;
    std::uint16_t versionFirst = 0;
    std::uint16_t versionSecond = 0;
    std::uint16_t blockCount = 0;  // unsigned, as the writer stores it
};

struct ImageBlockHead {
    std::int32_t first = 0;
    std::int32_t last = 0;  // inclusive
    std::uint16_t records = 0;
    std::uint16_t readingSets = 0;
    std::uint16_t hanYu = 0;
};

struct RadStrokeValue {
    std::uint8_t radical = 0;
    std::uint8_t residual = 0;
};

struct CidValue {
    std::uint16_t cid = 0;
    std::uint8_t radical = 0;
    std::uint8_t formStrokes = 0;
    std::uint8_t residual = 0;
};

struct HanYuValue {
    std::uint8_t volume = 0;
    std::uint16_t page = 0;
    std::uint8_t position = 0;
    std::uint8_t isVirtual = 0;

    // The position stored at p (5 bytes), in an image or in memory.
    static HanYuValue at(const unsigned char* p, bool bigEndian) {
        return HanYuValue{p[0], loadU16(p + 1, bigEndian), p[3], p[4]};
    }
};

// A character record as stored, known to lie whole where it stands: in an
// image, in the byte order its header names, or in a block of the library's
// memory (VarnokData.h), always little-endian. This is the one decoder of a
// record; the loaders, the writer, the queries and the tools all read
// records through it.
class RecordView {
  public:
    RecordView() = default;
    // The record at bytes, with as many CID entries as its count byte N says.
    RecordView(const unsigned char* bytes, bool bigEndian)
        : RecordView(bytes, bigEndian, bytes[3]) {}
    // The record at bytes with cidCount CID entries, which the memory layout
    // may hold beyond what N can say.
    RecordView(const unsigned char* bytes, bool bigEndian, std::size_t cidCount)
        : bytes_(bytes), cids_(cidCount), bigEndian_(bigEndian) {}

    std::uint8_t totalStrokes() const { return bytes_[0]; }  // 0: no kTotalStrokes value
    std::uint8_t sourceFlags() const { return bytes_[1]; }
    std::size_t radStrokeCount() const { return bytes_[2]; }  // R
    std::size_t cidCount() const { return cids_; }            // N, or more in memory
    // Entry k, for k below radStrokeCount() and cidCount().
    RadStrokeValue radStroke(std::size_t k) const {
        const unsigned char* p = bytes_ + kRecordHeadSize + kRadStrokeSize * k;
        return RadStrokeValue{p[0], p[1]};
    }
    CidValue cidEntry(std::size_t k) const {
        const unsigned char* p = bytes_ + cidOffset(k);
        return CidValue{loadU16(p, bigEndian_), p[2], p[3], p[4]};
    }
    // Where CID entry k begins within the record's bytes.
    std::size_t cidOffset(std::size_t k) const {
        return kRecordHeadSize + kRadStrokeSize * radStrokeCount() + kCidEntrySize * k;
    }
    // The record's bytes as stored: 4 + 2 R + 5 N.
    const unsigned char* bytes() const { return bytes_; }
    std::size_t size() const { return cidOffset(cids_); }

    // Size of the image's record whose head is at p.
    static std::size_t sizeOf(const unsigned char* head) {
        return kRecordHeadSize + kRadStrokeSize * head[2] + kCidEntrySize * head[3];
    }

  private:
    const unsigned char* bytes_ = nullptr;
    std::size_t cids_ = 0;
    bool bigEndian_ = false;
};

// A reading set as the image stores it, known to lie whole within it.
class ReadingSetView {
  public:
    ReadingSetView() = default;

    // Strings in list 0 to 3.
    std::uint8_t count(int list) const { return bytes_[list]; }
    // Whether any list holds a string (most sets hold none).
    bool hasStrings() const { return size_ > kReadingSetHeadSize; }
    // Calls fn(list, text, length) for each string in stored order, with the
    // string's bytes as stored (a string may hold NUL bytes).
    template <class Fn>
    void forEachString(Fn&& fn) const {
        // The reader took the set to end right after its last string, so
        // while bytes are left a string is left, in this list or a later one.
        const unsigned char* p = bytes_ + kReadingSetHeadSize;
        const unsigned char* const end = bytes_ + size_;
        int list = 0;
        unsigned left = count(0);  // strings of list not yet passed
        while (p < end) {
            while (left == 0 && list + 1 < kReadingLists) {
                left = count(++list);
            }
            const std::size_t length = *p;
            fn(list, reinterpret_cast<const char*>(p + 1), length);
            p += 1 + length;
            --left;
        }
    }
    // The set's bytes as stored: counts, then the strings.
    const unsigned char* bytes() const { return bytes_; }
    std::size_t size() const { return size_; }

  private:
    friend class ImageReader;
    ReadingSetView(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    const unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
};

// A cursor over an image in memory. See the API summary at the top.
class ImageReader {
  public:
    ImageReader(const void* bytes, std::size_t size)
        : begin_(static_cast<const unsigned char*>(bytes)), pos_(begin_), end_(begin_ + size) {}

    bool readHeader(ImageHeader& header) {
        if (remaining() < kMagicSize) {
            return fail(ImageFault::ShortMagic);
        }
        if (std::memcmp(pos_, kBinaryMagic, kMagicSize) != 0) {
            return fail(ImageFault::WrongMagic);
        }
        if (remaining() == kMagicSize) {
            return fail(ImageFault::EndsAfterMagic);
        }
        if (remaining() < kHeaderSize) {
            return fail(ImageFault::EndsInHeader);
        }
        const unsigned char* p = pos_ + kMagicSize;
        header.byteOrderFlag = p[0];
        header.bigEndian = (p[0] & kByteOrderBigEndian) != 0;
        header.versionFirst = loadU16(p + 1, header.bigEndian);
        header.versionSecond = loadU16(p + 3, header.bigEndian);
        header.blockCount = loadU16(p + 5, header.bigEndian);
        bigEndian_ = header.bigEndian;
        pos_ += kHeaderSize;
        return true;
    }

    bool readBlockHead(ImageBlockHead& head) {
        if (!ok() || remaining() < kBlockHeadSize) {
            return fail(ImageFault::EndsInBlockHead);
        }
        head.first = static_cast<std::int32_t>(loadU32(pos_, bigEndian_));
        head.last = static_cast<std::int32_t>(loadU32(pos_ + 4, bigEndian_));
        head.records = loadU16(pos_ + 8, bigEndian_);
        head.readingSets = loadU16(pos_ + 10, bigEndian_);
        head.hanYu = loadU16(pos_ + 12, bigEndian_);
        pos_ += kBlockHeadSize;
        return true;
    }

    bool readRecord(RecordView& record) {
        if (!ok() || remaining() < kRecordHeadSize) {
            return fail(ImageFault::EndsInRecord);
        }
        const std::size_t size = RecordView::sizeOf(pos_);
        if (remaining() < size) {
            return fail(ImageFault::EndsInRecord);
        }
        record = RecordView(pos_, bigEndian_);
        pos_ += size;
        return true;
    }

    bool readReadingSet(ReadingSetView& set) {
        if (!ok() || remaining() < kReadingSetHeadSize) {
            return fail(ImageFault::EndsInReadingSet);
        }
        std::uint32_t counts;
        std::memcpy(&counts, pos_, sizeof counts);
        if (counts == 0) {  // most sets hold no string
            set = ReadingSetView(pos_, kReadingSetHeadSize);
            pos_ += kReadingSetHeadSize;
            return true;
        }
        // Each string is a length byte and its bytes; all must lie within.
        // A length byte must stand before the end, and the last string end
        // by it.
        const std::size_t strings = std::size_t{pos_[0]} + pos_[1] + pos_[2] + pos_[3];
        const std::size_t available = remaining();
        std::size_t size = kReadingSetHeadSize;
        for (std::size_t k = strings; k > 0; --k) {
            if (size >= available) {
                return fail(ImageFault::EndsInReadingSet);
            }
            size += 1 + std::size_t{pos_[size]};
        }
        if (size > available) {
            return fail(ImageFault::EndsInReadingSet);
        }
        set = ReadingSetView(pos_, size);
        pos_ += size;
        return true;
    }

    bool readDictionaryPosition(HanYuValue& ref) {
        if (!ok() || remaining() < kHanYuSize) {
            return fail(ImageFault::EndsInDictionaryPosition);
        }
        ref = HanYuValue::at(pos_, bigEndian_);
        pos_ += kHanYuSize;
        return true;
    }

    // The next count dictionary positions as stored (5 bytes each), in one
    // step: returns how many lie whole within the image, with their bytes at
    // first; when that is fewer than count, the fault is set at the first
    // one cut off.
    std::size_t readDictionaryPositions(std::size_t count, const unsigned char*& first) {
        first = pos_;
        const std::size_t whole = ok() ? std::min(count, remaining() / kHanYuSize) : 0;
        pos_ += kHanYuSize * whole;
        if (whole < count) {
            fail(ImageFault::EndsInDictionaryPosition);
        }
        return whole;
    }

    // The byte order the header named (little-endian before readHeader).
    bool bigEndian() const { return bigEndian_; }
    // The cursor: the offset of the next piece, and the bytes from there on.
    std::size_t offset() const { return static_cast<std::size_t>(pos_ - begin_); }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }
    const unsigned char* position() const { return pos_; }

    ImageFault fault() const { return fault_; }
    // Where the piece that could not be read begins.
    std::size_t faultOffset() const { return offset(); }
    const char* faultReason() const { return describeImageFault(fault_); }

  private:
    bool ok() const { return fault_ == ImageFault::None; }
    bool fail(ImageFault fault) {
        if (ok()) {
            fault_ = fault;
        }
        return false;
    }

    const unsigned char* begin_;
    const unsigned char* pos_;
    const unsigned char* end_;
    bool bigEndian_ = false;
    ImageFault fault_ = ImageFault::None;
};

}  // namespace norvane_private

#endif  // VARNOK_SRC_BINARYFORMAT_H
