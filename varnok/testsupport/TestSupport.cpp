// The portable part of the test support.
#include "TestSupport.h"

#include <cstdlib>

namespace varnok_testing {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// bigEndian_ sets the byte order of every u16 and u32 this builder writes, including those inside
// header, blockHead and position.
ImageBuilder::ImageBuilder(bool bigEndian) : bigEndian_(bigEndian) {}

ImageBuilder& ImageBuilder::u16(std::uint32_t value) {
    // Only the low 16 bits are kept. For example, 0x1234 is written as 12 34 when big-endian and
    // as 34 12 when little-endian.
    const char lo = static_cast<char>(value & 0xFF);
    const char hi = static_cast<char>((value >> 8) & 0xFF);
    image_ += bigEndian_ ? std::string{hi, lo} : std::string{lo, hi};
    return *this;
}

ImageBuilder& ImageBuilder::u32(std::uint32_t value) {
    // The value is written as two u16 halves, high half first when big-endian. For example,
    // 0x00010002 becomes 00 01 00 02 when big-endian and 02 00 01 00 when little-endian.
    return bigEndian_ ? u16(value >> 16).u16(value & 0xFFFF) : u16(value & 0xFFFF).u16(value >> 16);
}

ImageBuilder& ImageBuilder::bytes(const std::vector<std::uint8_t>& raw) {
    image_.append(raw.begin(), raw.end());
    return *this;
}

ImageBuilder& ImageBuilder::raw(const std::string& bytes) {
    image_ += bytes;
    return *this;
}

ImageBuilder& ImageBuilder::str(const std::string& text) {
    // The length is written as a single byte before the text.
    return u8(static_cast<std::uint8_t>(text.size())).raw(text);
}

ImageBuilder& ImageBuilder::u8(std::uint8_t value) {
    image_ += static_cast<char>(value);
    return *this;
}

ImageBuilder& ImageBuilder::header(std::uint16_t blocks, std::uint16_t first,
                                   std::uint16_t second) {
    // The flag byte follows the builder's byte order: 1 when big-endian, 0 when little-endian.
    return header(blocks, first, second, bigEndian_ ? 1 : 0);
}

ImageBuilder& ImageBuilder::header(std::uint16_t blocks, std::uint16_t first, std::uint16_t second,
                                   std::uint8_t flag) {
    // After the magic text come the flag, first, second, and then the block count.
    image_ += "zefra varnok binary";
    return u8(flag).u16(first).u16(second).u16(blocks);
}

ImageBuilder& ImageBuilder::blockHead(std::uint32_t first, std::uint32_t last,
                                      std::uint16_t records, std::uint16_t readingSets,
                                      std::uint16_t positions) {
    return u32(first).u32(last).u16(records).u16(readingSets).u16(positions);
}

ImageBuilder& ImageBuilder::record(std::uint8_t total, std::uint8_t flags,
                                   std::vector<std::uint8_t> radicalStrokes,
                                   std::vector<std::uint8_t> cidEntries) {
    // The counts come from the vector sizes: each pair of radicalStrokes bytes and each five bytes
    // of cidEntries count as one. For example, 4 and 10 bytes give counts of 2 and 2.
    bytes({total, flags, static_cast<std::uint8_t>(radicalStrokes.size() / 2),
           static_cast<std::uint8_t>(cidEntries.size() / 5)});
    return bytes(radicalStrokes).bytes(cidEntries);
}

ImageBuilder& ImageBuilder::readingSet(const std::string& kunReading) {
    // An empty reading writes four zero bytes; a non-empty one writes 0 1 0 0, then a length byte,
    // then the text.
    if (kunReading.empty()) {
        return bytes({0, 0, 0, 0});
    }
    bytes({0, 1, 0, 0, static_cast<std::uint8_t>(kunReading.size())});
    image_ += kunReading;
    return *this;
}

ImageBuilder& ImageBuilder::position(std::uint8_t volume, std::uint16_t page, std::uint8_t position,
                                     std::uint8_t isVirtual) {
    // Five bytes: the volume, the page in builder order, the position and isVirtual.
    bytes({volume});
    u16(page);
    return bytes({position, isVirtual});
}

ImageBuilder& ImageBuilder::block(std::uint32_t first, std::uint16_t n) {
    // The block covers first through first + n - 1; for example, first 100 and n 3 give last 102.
    // Each of its three sections then holds n default entries.
    blockHead(first, first + n - 1, n, n, n);
    for (std::uint16_t i = 0; i < n; ++i) {
        record();
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        readingSet();
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        position();
    }
    return *this;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
    // The earlier value is saved so the destructor can restore it. A null result from getenv means
    // the variable was unset.
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    // An empty value unsets the variable. On Windows, _putenv_s removes it for an empty value
    // anyway, so both platforms behave the same.
    setEnvironment(name_, value.empty() ? nullptr : &value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setEnvironment(name_, had_ ? &old_ : nullptr);
}

}  // namespace varnok_testing
