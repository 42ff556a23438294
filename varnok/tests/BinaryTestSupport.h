// Helpers for the tests of the binary database: the shared scratch folder
// and whole-file reads and writes, and a builder for hand-made binary images
// in either byte order.
#ifndef VARNOK_TESTS_BINARYTESTSUPPORT_H
#define VARNOK_TESTS_BINARYTESTSUPPORT_H

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#include "TestSupport.h"

namespace varnok_test {

// The scratch folder and whole-file reads and writes are the ones every
// test of varnok shares.
using varnok_testing::readFile;
using varnok_testing::TempDir;
using varnok_testing::writeFile;

inline bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Builds a binary database image field by field. Numbers of 16 and 32 bits
// go in the byte order chosen at construction; header() writes the flag that
// names it (or the flag given).
class BinaryImage {
  public:
    explicit BinaryImage(bool bigEndian = false) : bigEndian_(bigEndian) {}

    BinaryImage& header(std::uint16_t first, std::uint16_t second, std::uint16_t blocks) {
        return header(first, second, blocks, bigEndian_ ? 1 : 0);
    }
    BinaryImage& header(std::uint16_t first, std::uint16_t second, std::uint16_t blocks,
                        std::uint8_t flag) {
        bytes_ += "zefra varnok binary";
        u8(flag);
        u16(first);
        u16(second);
        return u16(blocks);
    }
    BinaryImage& blockHead(std::int32_t first, std::int32_t last, std::uint16_t records,
                           std::uint16_t readingSets, std::uint16_t hanYu) {
        u32(static_cast<std::uint32_t>(first));
        u32(static_cast<std::uint32_t>(last));
        u16(records);
        u16(readingSets);
        return u16(hanYu);
    }
    BinaryImage& u8(std::uint8_t v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    BinaryImage& u16(std::uint16_t v) {
        if (bigEndian_) {
            return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
        }
        return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8));
    }
    BinaryImage& u32(std::uint32_t v) {
        if (bigEndian_) {
            return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v));
        }
        return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
    }
    // A string as stored: its length byte, then its bytes.
    BinaryImage& str(const std::string& s) {
        u8(static_cast<std::uint8_t>(s.size()));
        bytes_ += s;
        return *this;
    }
    BinaryImage& raw(const std::string& s) {
        bytes_ += s;
        return *this;
    }

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

  private:
    bool bigEndian_;
    std::string bytes_;
};

// The one-character database of the format's example: U+4E00 with kRSUnicode
// and kRSKangXi 1.0, CID 1124 (radical 1, form strokes 1, residual 0), total
// strokes 1, the kJapaneseKun reading ICHI and HanYu position 1, 1, 1, 0.
// 67 bytes in either byte order.
inline BinaryImage exampleImage(bool bigEndian = false) {
    BinaryImage image(bigEndian);
    image.header(1, 4, 1).blockHead(0x4E00, 0x4E00, 1, 1, 1);
    image.u8(1).u8(0x23).u8(2).u8(1).u8(1).u8(0).u8(1).u8(0);  // record head, two entries
    image.u16(1124).u8(1).u8(1).u8(0);                         // CID entry
    image.u8(0).u8(1).u8(0).u8(0).str("ICHI");                 // reading set
    image.u8(1).u16(1).u8(1).u8(0);                            // dictionary position
    return image;
}

}  // namespace varnok_test

#endif  // VARNOK_TESTS_BINARYTESTSUPPORT_H
