// The tool's check of a binary database image before the library loads it.
// The library's loaders load back whatever its writer wrote; the tool
// refuses, in addition, every image that the writer cannot produce from
// Unicode text, and names the first fault with its offset.
#ifndef VARNOK_TOOLING_IMAGECHECK_H
#define VARNOK_TOOLING_IMAGECHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VarnokTooling.h"

namespace varnok_tooling {

struct ImageSummary {
    std::uint16_t versionFirst = 0;
    std::uint16_t versionSecond = 0;
    std::vector<BlockInfo> blocks;
    DatabaseCounts counts;
};

// True when the image begins with the binary magic.
bool hasBinaryMagic(const unsigned char* data, std::size_t size);

// Walks a whole image. Returns "" and fills summary when it is sound, or
// the first fault ("at offset 40: block 1 ends (U+4DFF) before it starts
// (U+4E00)"). Sound means the writer can produce it from Unicode text:
// besides the structure, every value lies within the ranges of Unicode's
// data that the check of text applies (UnihanText.h), and every reading is
// UTF-8 without control characters or white space.
std::string checkBinaryImage(const unsigned char* data, std::size_t size, ImageSummary& summary);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_IMAGECHECK_H
