// Line sources over plain files, and the k-way merge by code point.
#include "UnihanMerge.h"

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
    FileLineSource(const std::string& path, std::FILE* file) : LineSource(path), file_(file) {}
    ~FileLineSource() override { std::fclose(file_); }

  protected:
    std::size_t readSome(char* buffer, std::size_t size) override {
        const std::size_t got = std::fread(buffer, 1, size, file_);
        if (got == 0 && std::ferror(file_)) {
            throw varnok_tooling::FileError("cannot read " + name() + ": " + std::strerror(errno));
        }
        return got;
    }

  private:
    std::FILE* file_;
};

// One input of the merge with its current data line.
struct Cursor {
    LineSource* source;
    varnok_tooling::UnihanLineCheck check;
    std::string line;
    std::uint64_t cp = 0;
    bool atEnd = false;
    std::uint64_t skipped = 0;

    // Moves to the next data line, or to the end. A line out of order
    // in an archive member may be the work of a damaged archive: the
    // member's own fault is the one to report then.
    void advance() {
        while (source->nextLine(line)) {
            bool dataLine = false;
            try {
                dataLine = check.accept(line, cp);
            } catch (const varnok_tooling::DataError&) {
                source->readToEndForFaults();
                throw;
            }
            if (dataLine) {
                return;
            }
            ++skipped;
        }
        atEnd = true;
    }
};

void noteLongLines(const Cursor& cursor, MergeStats& stats) {
    stats.longLines += cursor.check.longLineCount();
    for (std::uint64_t line : cursor.check.longLines()) {
        if (stats.firstLongLines.size() < varnok_tooling::UnihanLineCheck::kLongLinesKept) {
            stats.firstLongLines.push_back({cursor.source->name(), line});
        }
    }
}

void noteFinish(const std::vector<Cursor>& cursors, MergeStats& stats) {
    for (const Cursor& cursor : cursors) {
        stats.skipped += cursor.skipped;
        stats.fieldsSeen |= cursor.check.fieldsSeen();
        noteLongLines(cursor, stats);
        if (stats.unicodeVersion.empty()) {
            stats.unicodeVersion = cursor.check.unicodeVersion();
        }
    }
}

}  // namespace

LineSource::LineSource(std::string name) : name_(std::move(name)), buffer_(kBufferSize) {}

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
    if (any && ++lineNumber_ == 1) {
        varnok_tooling::dropByteOrderMark(line);
    }
    return any;
}

std::unique_ptr<LineSource> openFileSource(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw varnok_tooling::FileError("cannot open " + path + ": " + std::strerror(errno));
    }
    return std::make_unique<FileLineSource>(path, file);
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

namespace {

// Writes the run of lines of one code point from one source, each line
// once across sources: a line an earlier source gave is counted, not kept.
void writeRun(Cursor& cursor, std::uint64_t cp, std::vector<std::string>& linesOfCp, std::FILE* out,
              MergeStats& stats) {
    const std::size_t fromEarlierSources = linesOfCp.size();
    do {
        const auto earlierEnd = linesOfCp.begin() + static_cast<std::ptrdiff_t>(fromEarlierSources);
        if (std::find(linesOfCp.begin(), earlierEnd, cursor.line) != earlierEnd) {
            ++stats.duplicates;
            if (stats.firstDuplicates.size() < varnok_tooling::UnihanLineCheck::kLongLinesKept) {
                stats.firstDuplicates.push_back({cursor.source->name(), cursor.check.lineNumber()});
            }
        } else {
            std::fwrite(cursor.line.data(), 1, cursor.line.size(), out);
            std::fputc('\n', out);
            ++stats.lines;
            stats.unkept.add(cursor.check.unkept(), cp);
            linesOfCp.push_back(cursor.line);
        }
        cursor.advance();
    } while (!cursor.atEnd && cursor.cp == cp);
}

}  // namespace

MergeStats mergeByCodePoint(std::vector<std::unique_ptr<LineSource>>& sources, std::FILE* out) {
    std::vector<Cursor> cursors;
    cursors.reserve(sources.size());
    for (auto& source : sources) {
        cursors.push_back(
            Cursor{source.get(), varnok_tooling::UnihanLineCheck(source->name()), {}, 0, false, 0});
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
    std::vector<std::string> linesOfCp;  // the lines written for the current code point
    std::uint64_t lastCp = 0;

    while (!heap.empty()) {
        const auto [cp, index] = heap.top();
        heap.pop();
        Cursor& cursor = cursors[index];
        if (stats.codePoints == 0 || cp != lastCp) {
            ++stats.codePoints;
            linesOfCp.clear();
        }
        lastCp = cp;
        writeRun(cursor, cp, linesOfCp, out, stats);
        if (!cursor.atEnd) {
            heap.push({cursor.cp, index});
        }
    }
    noteFinish(cursors, stats);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        throw std::runtime_error(std::string("cannot write the merged text: ") +
                                 std::strerror(errno));
    }
    return stats;
}

}  // namespace varnok_cli
