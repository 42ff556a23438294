// The tool's check of a binary database image before the library loads it.
// The library's loaders load back whatever its writer wrote; the tool
// refuses, in addition, every image that the writer cannot produce from
// Unicode text, and names the first fault with its offset.
#ifndef VARNOK_TOOLING_IMAGECHECK_H
#define VARNOK_TOOLING_IMAGECHECK_H

#include <cstddef>
#include <string>

#include "Database.h"

namespace varnok_tooling {

// True when the image begins with the binary magic.
bool hasBinaryMagic(const unsigned char* data, std::size_t size);

// Walks a whole image. Returns "" when it is sound, having set db's
// version pair, blocks and counts from it; else the first fault ("at
// offset 40: block 1 ends (U+4DFF) before it starts (U+4E00)"). Sound
// means the writer can produce it from Unicode text: besides the
// structure, every value lies within the ranges of Unicode's data that the
// check of text applies (UnihanText.h), and every reading is UTF-8 without
// control characters or white space.
std::string checkBinaryImage(const unsigned char* data, std::size_t size, Database& db);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_IMAGECHECK_H
