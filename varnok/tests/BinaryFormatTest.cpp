// The reader of the binary format: what it decodes from an image in either
// byte order, and where and why it stops on an image that is cut or damaged.
#include "BinaryFormat.h"  // first: the header must stand on its own

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BinaryTestSupport.h"

using namespace norvane_private;
using varnok_test::ImageBuilder;

namespace {

// Where a walk of a whole image ended: fault None and the offset behind the
// last block (bytes after it are not part of the database), or the first
// fault and the offset where the unreadable piece begins.
struct WalkEnd {
    // None only when every piece the header and block heads announce was read whole; any other
    // value names the first piece that ran past the image's end or was malformed.
    ImageFault fault = ImageFault::None;
    std::size_t offset = 0;
};

// Walks an image in file order with the reader, as the loaders do, handing
// each piece to the visitor, which
// provides these members (results ignored):
//   header(const ImageHeader&)
//   blockHead(std::size_t block, const ImageBlockHead&)
//   record(std::size_t index, const RecordView&)
//   readingSet(std::size_t index, const ReadingSetView&)
//   dictionaryPosition(std::size_t index, const HanYuValue&)
// Stops at the first piece that does not lie whole within the image.
template <class Visitor>
WalkEnd walk(const void* bytes, std::size_t size, Visitor&& visitor) {
    // The reader tracks its offset and its first fault, and after a fault it fails every later
    // read. WalkEnd therefore reports whatever it holds when the walk stops.
    ImageReader in(bytes, size);
    ImageHeader header;
    // A failed header read reports offset 0 for every header fault, from an empty image to one cut
    // inside the header. The visitor then receives nothing.
    if (in.readHeader(header)) {
        visitor.header(header);
        for (std::size_t b = 0; b < header.blockCount; ++b) {
            ImageBlockHead head;
            // If an image claims more blocks than it holds, the walk stops here. For example,
            // header(2) with no block heads ends with EndsInBlockHead at 26, the size of the
            // header.
            if (!in.readBlockHead(head)) {
                break;
            }
            visitor.blockHead(b, head);
            RecordView record;
            // The loop stops at the first read that fails, so the visitor only ever sees whole
            // records. The set and dictionary loops below then also fail at once, because the
            // reader keeps the fault.
            for (std::size_t i = 0; i < head.records && in.readRecord(record); ++i) {
                visitor.record(i, record);
            }
            ReadingSetView set;
            for (std::size_t i = 0; i < head.readingSets && in.readReadingSet(set); ++i) {
                visitor.readingSet(i, set);
            }
            HanYuValue ref;
            for (std::size_t i = 0; i < head.hanYu && in.readDictionaryPosition(ref); ++i) {
                visitor.dictionaryPosition(i, ref);
            }
            // A block that was cut ends the walk. Without this check, the next block head would be
            // read from the same fault and counted as a second failure.
            if (in.fault() != ImageFault::None) {
                break;
            }
        }
    }
    // For the example image, a clean walk ends at 67. Bytes after the last block are never read,
    // so a trailing "tail" still ends the walk at 67.
    return WalkEnd{in.fault(), in.offset()};
}

// Everything a walk hands out, flattened to numbers and strings.
struct Transcript {
    std::vector<std::string> lines;

    void header(const ImageHeader& h) {
        add("header", {h.bigEndian, h.versionFirst, h.versionSecond, h.blockCount});
    }
    void blockHead(std::size_t b, const ImageBlockHead& h) {
        add("block " + std::to_string(b), {h.first, h.last, h.records, h.readingSets, h.hanYu});
    }
    void record(std::size_t i, const RecordView& r) {
        // In the example, the numbers are 1 total stroke, flags 35, 2 radical-stroke pairs and 1
        // CID entry. Then come the pairs (1,0) (1,0) and the CID entry 1124, radical 1, 1 form
        // stroke, residual 0.
        std::vector<long> numbers = {r.totalStrokes(), r.sourceFlags(),
                                     static_cast<long>(r.radStrokeCount()),
                                     static_cast<long>(r.cidCount())};
        for (std::size_t k = 0; k < r.radStrokeCount(); ++k) {
            numbers.insert(numbers.end(), {r.radStroke(k).radical, r.radStroke(k).residual});
        }
        for (std::size_t k = 0; k < r.cidCount(); ++k) {
            const CidValue c = r.cidEntry(k);
            numbers.insert(numbers.end(), {c.cid, c.radical, c.formStrokes, c.residual});
        }
        add("record " + std::to_string(i), numbers);
    }
    void readingSet(std::size_t i, const ReadingSetView& s) {
        std::string line = "set " + std::to_string(i) + ":";
        // Each string is written as list=text, so the example's single reading prints as "1=ICHI".
        // Lists with no strings add nothing to the line.
        s.forEachString([&](int list, const char* text, std::size_t length) {
            line += " " + std::to_string(list) + "=" + std::string(text, length);
        });
        lines.push_back(line);
    }
    void dictionaryPosition(std::size_t i, const HanYuValue& v) {
        add("hanyu " + std::to_string(i), {v.volume, v.page, v.position, v.isVirtual});
    }
    void add(const std::string& what, std::vector<long> numbers) {
        std::string line = what + ":";
        for (long n : numbers) {
            line += " " + std::to_string(n);
        }
        lines.push_back(line);
    }
};

}  // namespace

TEST(BinaryFormat, WalkDecodesTheExampleInEitherByteOrder) {
    const std::vector<std::string> expected = {"header: 0 1 4 1", "block 0: 19968 19968 1 1 1",
                                               "record 0: 1 35 2 1 1 0 1 0 1124 1 1 0",
                                               "set 0: 1=ICHI", "hanyu 0: 1 1 1 0"};
    // Both byte orders decode to the same transcript. Only the header's first number changes,
    // because it is the byte-order flag.
    for (bool big : {false, true}) {
        const std::string bytes = varnok_test::exampleImage(big).image();
        Transcript t;
        const WalkEnd end = walk(bytes.data(), bytes.size(), t);
        EXPECT_EQ(end.fault, ImageFault::None);
        EXPECT_EQ(end.offset, 67u);
        std::vector<std::string> wanted = expected;
        wanted[0] = big ? "header: 1 1 4 1" : "header: 0 1 4 1";
        EXPECT_EQ(t.lines, wanted) << "big-endian: " << big;
    }
}

TEST(BinaryFormat, WhereAndWhyAnImageStopsBeingReadable) {
    const std::string example = varnok_test::exampleImage().image();  // 67 bytes
    std::string wrongMagic = example;
    // Index 18 is the last of the 19 magic bytes. An image cut to 18 bytes is short of the magic,
    // while one cut to 19 ends right after it.
    wrongMagic[18] = 'Y';
    ImageBuilder longString;
    // The set claims two strings in list 1. The second string says it has 200 bytes, but only 3
    // follow, so the fault is placed at 40, where the set begins.
    longString.header(1).blockHead(0, 0, 0, 1, 0).u8(0).u8(2).u8(0).u8(0).str("ab");
    longString.u8(200).raw("xyz");
    struct Case {
        const char* description;
        std::string bytes;
        ImageFault fault;
        std::size_t offset;
    };
    // The example image's pieces lie as follows: header 0–26, block head 26–40, record 40–53,
    // reading set 53–62 and dictionary position 62–67. Each fault reports the start of its piece,
    // not the byte where the data ran out.
    const Case cases[] = {
        {"empty", "", ImageFault::ShortMagic, 0},
        {"18 bytes", example.substr(0, 18), ImageFault::ShortMagic, 0},
        {"wrong last magic byte", wrongMagic, ImageFault::WrongMagic, 0},
        {"19 bytes", example.substr(0, 19), ImageFault::EndsAfterMagic, 0},
        {"25 bytes", example.substr(0, 25), ImageFault::EndsInHeader, 0},
        {"inside the block head", example.substr(0, 39), ImageFault::EndsInBlockHead, 26},
        {"inside the record head", example.substr(0, 42), ImageFault::EndsInRecord, 40},
        {"inside the record's CID entry", example.substr(0, 52), ImageFault::EndsInRecord, 40},
        {"inside the reading set's counts", example.substr(0, 55), ImageFault::EndsInReadingSet,
         53},
        {"inside the reading set's string", example.substr(0, 61), ImageFault::EndsInReadingSet,
         53},
        {"a string longer than what is left", longString.image(), ImageFault::EndsInReadingSet, 40},
        {"inside the dictionary position", example.substr(0, 66),
         ImageFault::EndsInDictionaryPosition, 62},
        {"whole", example, ImageFault::None, 67},
        {"trailing bytes are not read", example + "tail", ImageFault::None, 67},
        {"more blocks counted than present", ImageBuilder().header(2).image(),
         ImageFault::EndsInBlockHead, 26},
    };
    for (const Case& c : cases) {
        Transcript ignored;
        const WalkEnd end = walk(c.bytes.data(), c.bytes.size(), ignored);
        EXPECT_EQ(end.fault, c.fault) << c.description;
        EXPECT_EQ(end.offset, c.offset) << c.description;
    }
}

TEST(BinaryFormat, ReaderStaysAtTheFaultAndNamesIt) {
    // This cut leaves 5 of the record's 13 bytes.
    const std::string cut = varnok_test::exampleImage().image().substr(0, 45);
    ImageReader in(cut.data(), cut.size());
    ImageHeader header;
    ImageBlockHead head;
    RecordView record;
    ASSERT_TRUE(in.readHeader(header));
    ASSERT_TRUE(in.readBlockHead(head));
    EXPECT_FALSE(in.readRecord(record));
    EXPECT_EQ(in.fault(), ImageFault::EndsInRecord);
    EXPECT_EQ(in.faultOffset(), 40u);
    EXPECT_STREQ(in.faultReason(), "ends inside a character record");
    // A later read fails too and keeps the first fault.
    HanYuValue ref;
    // The reader does not move after a fault, so remaining() is still 45 − 40 = 5.
    EXPECT_FALSE(in.readDictionaryPosition(ref));
    EXPECT_EQ(in.fault(), ImageFault::EndsInRecord);
    EXPECT_EQ(in.offset(), 40u);
    EXPECT_EQ(in.remaining(), 5u);
}

TEST(BinaryFormat, DictionaryPositionsInOneStep) {
    ImageBuilder image;
    image.header(1).blockHead(0, 2, 0, 0, 3);
    // Each position takes 5 bytes: u8, u16, u8 and u8. The first two fill bytes 40–50, and only 2
    // bytes of the third follow.
    image.u8(1).u16(2).u8(3).u8(0).u8(4).u16(5).u8(6).u8(1).u8(7).u8(8);  // the third cut off
    struct Case {
        const char* description;
        std::size_t asked;
        std::size_t whole;
        ImageFault fault;
        std::size_t offsetAfter;
    };
    const Case cases[] = {
        {"none", 0, 0, ImageFault::None, 40},
        {"two of two present", 2, 2, ImageFault::None, 50},
        {"three, the last cut off", 3, 2, ImageFault::EndsInDictionaryPosition, 50},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh reader, because a reader keeps its position and its fault.
        ImageReader in(image.image().data(), image.size());
        ImageHeader header;
        ImageBlockHead head;
        ASSERT_TRUE(in.readHeader(header) && in.readBlockHead(head));
        const unsigned char* first = nullptr;
        // The method reports how many whole positions it read and points first at the first of
        // them. It still moves past the whole ones when a later position is cut. For example,
        // asking for 3 returns 2, ends at offset 50 and records EndsInDictionaryPosition.
        EXPECT_EQ(in.readDictionaryPositions(c.asked, first), c.whole) << c.description;
        EXPECT_EQ(first, in.position() - 5 * c.whole) << c.description;
        EXPECT_EQ(in.fault(), c.fault) << c.description;
        EXPECT_EQ(in.offset(), c.offsetAfter) << c.description;
    }
}
