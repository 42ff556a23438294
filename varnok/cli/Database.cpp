// Opening the --db database and reading the summary of a binary image.
#include "Database.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace varnok_cli {

namespace fs = std::filesystem;

// This builds the same path as bundledDatabasePath, but through the native narrow encoding
// (.string()). An empty exePath gives a path relative to the current directory.
std::string defaultDatabasePath(const std::string& exePath) {
    const fs::path relative = VARNOK_CLI_DATA_RELDIR;
    if (exePath.empty()) {
        return (relative / VARNOK_DEFAULT_DATABASE_NAME).lexically_normal().string();
    }
    return (fs::path(exePath).parent_path() / relative / VARNOK_DEFAULT_DATABASE_NAME)
        .lexically_normal()
        .string();
}

bool isBinaryDatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[kBinaryMagicLength];
    // read() yields a false stream when fewer than kBinaryMagicLength bytes exist. A short or
    // unopenable file is therefore reported as not binary, and openDatabase reads it as text.
    return in.read(head, sizeof head) && std::memcmp(head, kBinaryMagic, sizeof head) == 0;
}

bool openDatabase(norvane::VarnokMgr& mgr, const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw. When the status cannot be determined, exists() is false
    // and the "no such file" message is used.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        throw DatabaseError("cannot open the database " + path + ": no such file");
    }
    if (fs::is_directory(status)) {
        throw DatabaseError("cannot open the database " + path + ": it is a directory");
    }
    {
        // The probe sits in its own scope so that it is closed before the manager opens the file.
        // errno then holds the reason the open failed.
        std::ifstream probe(path, std::ios::binary);
        if (!probe) {
            throw DatabaseError("cannot open the database " + path + ": " + std::strerror(errno));
        }
    }
    // readVarnok and readVarnokBinary take a non-const char*, so they get a mutable copy. An empty
    // path never reaches here, because fs::status reports it as not existing.
    std::string mutablePath = path;
    if (isBinaryDatabase(path)) {
        // A binary file is rejected both when the reader returns nonzero and when the manager is
        // not valid afterwards.
        if (mgr.readVarnokBinary(&mutablePath[0]) != 0 || !mgr.IsValid()) {
            throw DatabaseError("the binary database " + path +
                                " is damaged (it ends early or cannot be read)");
        }
        return true;
    }
    if (mgr.readVarnok(&mutablePath[0]) != 0) {
        throw DatabaseError("cannot read the database " + path);
    }
    return false;
}

std::vector<unsigned char> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DatabaseError("cannot open " + path + ": " + std::strerror(errno));
    }
    // The extra parentheses around the first argument keep this a variable definition rather than
    // a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // bad() is checked rather than fail(), because reading to the end sets only eofbit, while a
    // read error sets badbit.
    if (in.bad()) {
        throw DatabaseError("cannot read " + path);
    }
    return bytes;
}

namespace {

// Bounds-checked reader over the image, in the image's byte order.
class ImageReader {
  public:
    explicit ImageReader(const std::vector<unsigned char>& image) : image_(image) {}

    void setBigEndian(bool big) { bigEndian_ = big; }
    bool skip(std::size_t count) {
        // pos_ never exceeds the size, so the subtraction gives the bytes left and cannot wrap.
        // Writing pos_ + count > size could overflow when count is huge.
        if (image_.size() - pos_ < count) {
            return false;
        }
        pos_ += count;
        return true;
    }
    bool u8(std::uint32_t& value) { return number(1, value); }
    bool u16(std::uint32_t& value) { return number(2, value); }
    bool u32(std::uint32_t& value) { return number(4, value); }
    std::size_t position() const { return pos_; }

  private:
    bool number(std::size_t width, std::uint32_t& value) {
        if (image_.size() - pos_ < width) {
            return false;
        }
        value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // at selects the byte for each step. For bytes 01 02 read as u16, big-endian gives
            // 0x0102 and little-endian gives 0x0201.
            const std::size_t at = bigEndian_ ? i : width - 1 - i;
            value = (value << 8) | image_[pos_ + at];
        }
        pos_ += width;
        return true;
    }

    // The reader keeps a reference, so it must not outlive the image it reads.
    const std::vector<unsigned char>& image_;
    std::size_t pos_ = 0;
    bool bigEndian_ = false;
};

}  // namespace

std::optional<DatabaseSummary> summarizeBinaryImage(const std::vector<unsigned char>& image,
                                                    std::string& error) {
    ImageReader in(image);
    if (image.size() < kBinaryMagicLength ||
        std::memcmp(image.data(), kBinaryMagic, kBinaryMagicLength) != 0) {
        error = "not a binary database";
        return std::nullopt;
    }
    // Its result is not needed, because the size was checked against the magic length just above.
    in.skip(kBinaryMagicLength);
    DatabaseSummary summary;
    std::uint32_t flag = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t blockCount = 0;
    if (!in.u8(flag)) {
        error = "ends inside the header";
        return std::nullopt;
    }
    // Bit 0 of the flag byte sets the byte order of every later number. No other bit is read here.
    in.setBigEndian((flag & 1) != 0);
    if (!in.u16(first) || !in.u16(second) || !in.u16(blockCount)) {
        error = "ends inside the header";
        return std::nullopt;
    }
    summary.versionFirst = static_cast<std::uint16_t>(first);
    summary.versionSecond = static_cast<std::uint16_t>(second);

    for (std::uint32_t b = 0; b < blockCount; ++b) {
        // Blocks are numbered from 1 in messages. For example, a cut in the first block gives
        // "ends inside block 1".
        const std::string where = "ends inside block " + std::to_string(b + 1);
        BlockSummary block;
        std::uint32_t firstCp = 0;
        std::uint32_t lastCp = 0;
        if (!in.u32(firstCp) || !in.u32(lastCp) || !in.u16(block.records) ||
            !in.u16(block.readingSets) || !in.u16(block.positions)) {
            error = where;
            return std::nullopt;
        }
        block.first = static_cast<std::int32_t>(firstCp);
        block.last = static_cast<std::int32_t>(lastCp);
        // Each record has four one-byte counts, then 2 bytes per radical-stroke entry and 5 per
        // CID entry. With 2 radical-stroke entries and 1 CID entry, 9 bytes are skipped.
        for (std::uint32_t r = 0; r < block.records; ++r) {
            std::uint32_t total = 0;
            std::uint32_t flags = 0;
            std::uint32_t radicalStrokes = 0;
            std::uint32_t cids = 0;
            if (!in.u8(total) || !in.u8(flags) || !in.u8(radicalStrokes) || !in.u8(cids) ||
                !in.skip(2 * radicalStrokes + 5 * cids)) {
                error = where;
                return std::nullopt;
            }
            summary.radicalStrokeEntries += radicalStrokes;
            summary.cidEntries += cids;
        }
        // Each reading set has four one-byte list counts, then each list's strings in order, each
        // string a one-byte length followed by that many bytes.
        for (std::uint32_t s = 0; s < block.readingSets; ++s) {
            std::uint32_t counts[4];
            for (std::uint32_t& count : counts) {
                if (!in.u8(count)) {
                    error = where;
                    return std::nullopt;
                }
            }
            for (int list = 0; list < 4; ++list) {
                for (std::uint32_t k = 0; k < counts[list]; ++k) {
                    std::uint32_t length = 0;
                    if (!in.u8(length) || !in.skip(length)) {
                        error = where;
                        return std::nullopt;
                    }
                }
                summary.readings[list] += counts[list];
            }
        }
        // Each position takes 5 bytes: volume (1), page (2), position (1) and the virtual flag
        // (1).
        for (std::uint32_t p = 0; p < block.positions; ++p) {
            std::uint32_t volume = 0;
            std::uint32_t page = 0;
            std::uint32_t position = 0;
            std::uint32_t isVirtual = 0;
            if (!in.u8(volume) || !in.u16(page) || !in.u8(position) || !in.u8(isVirtual)) {
                error = where;
                return std::nullopt;
            }
            // A position counts as having data when any of its four fields is nonzero.
            if (volume != 0 || page != 0 || position != 0 || isVirtual != 0) {
                ++summary.positionsWithData;
            }
        }
        // Totals grow only after a block is read through. A block that ends early returns nullopt,
        // so partial counts are never given out.
        summary.records += block.records;
        summary.positions += block.positions;
        summary.blocks.push_back(block);
    }
    return summary;
}

}  // namespace varnok_cli
