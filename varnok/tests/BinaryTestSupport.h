// Helpers for the tests of the binary database: the shared scratch folder,
// whole-file reads and writes and image builder, and the format's example.
#ifndef VARNOK_TESTS_BINARYTESTSUPPORT_H
#define VARNOK_TESTS_BINARYTESTSUPPORT_H

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace varnok_test {

// The scratch folder, whole-file reads and writes and the image builder are
// the ones every test of varnok shares.
using varnok_testing::ImageBuilder;
using varnok_testing::readFile;
using varnok_testing::TempDir;
using varnok_testing::writeFile;

inline bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// The one-character database of the format's example: U+4E00 with kRSUnicode
// and kRSKangXi 1.0, CID 1124 (radical 1, form strokes 1, residual 0), total
// strokes 1, the kJapaneseKun reading ICHI and HanYu position 1, 1, 1, 0.
// 67 bytes in either byte order.
inline ImageBuilder exampleImage(bool bigEndian = false) {
    ImageBuilder image(bigEndian);
    image.header(1).blockHead(0x4E00, 0x4E00, 1, 1, 1);
    image.u8(1).u8(0x23).u8(2).u8(1).u8(1).u8(0).u8(1).u8(0);  // record head, two entries
    image.u16(1124).u8(1).u8(1).u8(0);                         // CID entry
    image.u8(0).u8(1).u8(0).u8(0).str("ICHI");                 // reading set
    image.u8(1).u16(1).u8(1).u8(0);                            // dictionary position
    return image;
}

}  // namespace varnok_test

#endif  // VARNOK_TESTS_BINARYTESTSUPPORT_H
