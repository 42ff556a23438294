// Line sources over plain files, and the k-way merge by code point.
#include "UnihanMerge.h"

#include "Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <utility>

namespace varnok_cli {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

class FileLineSource : public LineSource {
  public:
    FileLineSource(const std::string& path, std::FILE* file, std::uint64_t size)
        : LineSource(path, size), file_(file) {}
    ~FileLineSource() override { std::fclose(file_); }

  protected:
    std::size_t readSome(char* buffer, std::size_t size) override {
        const std::size_t got = std::fread(buffer, 1, size, file_);
        if (got == 0 && std::ferror(file_)) {
            throw InputError("cannot read " + name() + ": " + std::strerror(errno));
        }
        return got;
    }

  private:
    std::FILE* file_;
};

std::string hex(std::uint64_t cp) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "U+%04llX", static_cast<unsigned long long>(cp));
    return buffer;
}

// One input of the merge with its current data line.
struct Cursor {
    LineSource* source;
    std::string line;
    std::uint64_t cp = 0;
    bool atEnd = false;
    std::uint64_t skipped = 0;

    // Moves to the next data line, or to the end.
    void advance() {
        while (source->nextLine(line)) {
            if (dataLineCodePoint(line, cp)) {
                return;
            }
            ++skipped;
        }
        atEnd = true;
    }
};

}  // namespace

LineSource::LineSource(std::string name, std::uint64_t totalBytes)
    : name_(std::move(name)), total_(totalBytes), buffer_(kBufferSize) {}

bool LineSource::nextLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (begin_ == end_) {
            if (atEnd_) {
                break;
            }
            end_ = readSome(buffer_.data(), buffer_.size());
            begin_ = 0;
            consumed_ += end_;
            if (end_ == 0) {
                atEnd_ = true;
                break;
            }
        }
        any = true;
        const char* start = buffer_.data() + begin_;
        const void* found = std::memchr(start, '\n', end_ - begin_);
        const std::size_t length =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - start)
                             : end_ - begin_;
        if (line.size() < kMaxLineLength) {
            line.append(start, std::min(length, kMaxLineLength - line.size()));
        }
        begin_ += length;
        if (found != nullptr) {
            ++begin_;  // the line feed
            break;
        }
    }
    if (any) {
        ++lineNumber_;
    }
    return any;
}

std::unique_ptr<LineSource> openFileSource(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw InputError("cannot open " + path + ": " + std::strerror(errno));
    }
    std::uint64_t size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    std::rewind(file);
    return std::make_unique<FileLineSource>(path, file, size);
}

bool looksLikeZip(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char head[4] = {0, 0, 0, 0};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // A local file header, or the end record of an empty archive.
    return got == 4 && head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

bool dataLineCodePoint(const std::string& line, std::uint64_t& cp) {
    if (line.size() < 3 || line[0] != 'U' || line[1] != '+') {
        return false;
    }
    std::uint64_t value = 0;
    std::size_t i = 2;
    // More than eight digits cannot name a code point; the value is then
    // only kept from overflowing, so such lines still sort deterministically.
    for (; i < line.size() && hexDigit(line[i]) >= 0; ++i) {
        if (value < (std::uint64_t{1} << 40)) {
            value = value * 16 + static_cast<std::uint64_t>(hexDigit(line[i]));
        }
    }
    if (i == 2) {
        return false;
    }
    cp = value;
    return true;
}

MergeStats mergeByCodePoint(std::vector<std::unique_ptr<LineSource>>& sources, std::FILE* out,
                            const MergeProgress& progress) {
    std::vector<Cursor> cursors;
    cursors.reserve(sources.size());
    std::uint64_t total = 0;
    for (auto& source : sources) {
        cursors.push_back(Cursor{source.get(), {}, 0, false, 0});
        total += source->totalBytes();
    }

    // Min-heap of (code point, source index): the smallest code point first,
    // and for equal code points the earlier source first.
    using Key = std::pair<std::uint64_t, std::size_t>;
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> heap;
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        cursors[i].advance();
        if (!cursors[i].atEnd) {
            heap.push({cursors[i].cp, i});
        }
    }

    MergeStats stats;
    bool anyWritten = false;
    std::uint64_t lastCp = 0;
    const auto report = [&] {
        if (progress) {
            std::uint64_t consumed = 0;
            for (const Cursor& cursor : cursors) {
                consumed += cursor.source->bytesConsumed();
            }
            progress(consumed, total, stats.codePoints);
        }
    };

    while (!heap.empty()) {
        const auto [cp, index] = heap.top();
        heap.pop();
        Cursor& cursor = cursors[index];
        if (!anyWritten || cp != lastCp) {
            ++stats.codePoints;
            if (stats.codePoints % 4096 == 0) {
                report();
            }
        }
        anyWritten = true;
        lastCp = cp;
        // The whole run of this code point in this source.
        do {
            std::fwrite(cursor.line.data(), 1, cursor.line.size(), out);
            std::fputc('\n', out);
            ++stats.lines;
            cursor.advance();
        } while (!cursor.atEnd && cursor.cp == cp);
        if (!cursor.atEnd) {
            if (cursor.cp < cp) {
                throw InputError(cursor.source->name() + ", line " +
                                 std::to_string(cursor.source->lineNumber()) + ": " +
                                 hex(cursor.cp) + " follows " + hex(cp) +
                                 "; the lines of each file must ascend by code point");
            }
            heap.push({cursor.cp, index});
        }
    }
    for (const Cursor& cursor : cursors) {
        stats.skipped += cursor.skipped;
    }
    report();
    if (std::fflush(out) != 0 || std::ferror(out)) {
        throw std::runtime_error(std::string("cannot write the merged text: ") +
                                 std::strerror(errno));
    }
    return stats;
}

}  // namespace varnok_cli
