// Merging the Unihan distribution's files into the one-file form that the
// library imports: every file's lines ascend by code point, and the merged
// text must hold all lines of one code point together, code points
// ascending. The merge reads each input once, a buffer at a time, whatever
// the inputs' sizes.
#ifndef VARNOK_CLI_UNIHANMERGE_H
#define VARNOK_CLI_UNIHANMERGE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "UnihanText.h"
#include "VarnokTooling.h"

namespace varnok_cli {

// A stream of text lines read through a fixed buffer.
class LineSource {
  public:
    virtual ~LineSource() = default;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // Reads the next line, without its line feed, into line; false at the
    // end of the input. A last line without a line feed is still a line;
    // the first loses a leading byte order mark.
    // Throws FileError when reading fails, DataError for a damaged archive.
    bool nextLine(std::string& line);

    // Name for messages ("Unihan.zip:Unihan_Readings.txt").
    const std::string& name() const { return name_; }
    // Number of the line last returned, from 1.
    std::uint64_t lineNumber() const { return lineNumber_; }
    // Reads what is left and throws DataError if the container reports a
    // fault on the way (a zip member's CRC or inflate error), which then
    // explains whatever odd lines were read before it.
    virtual void readToEndForFaults() {}

    // Lines longer than this are cut to it; the rest of the line is read
    // and dropped. The library passes over every line longer than 511
    // characters, so a cut line is passed over just as the whole one is,
    // while memory stays bounded whatever the input holds.
    static constexpr std::size_t kMaxLineLength = 65536;

  protected:
    explicit LineSource(std::string name);
    // Reads up to size bytes into buffer; 0 at the end. Throws FileError or DataError.
    virtual std::size_t readSome(char* buffer, std::size_t size) = 0;

  private:
    std::string name_;
    std::uint64_t lineNumber_ = 0;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
};

// A plain file. Throws FileError when it cannot be opened.
std::unique_ptr<LineSource> openFileSource(const std::string& path);

// True when the file starts like a zip archive.
bool looksLikeZip(const std::string& path);

// True when this build reads zip archives (libzip was found).
bool zipSupported();

// One source per .txt member of a zip archive, in the order of their names,
// all open at once (the archive is closed with the last of them). Throws
// FileError or DataError when the archive cannot be read or holds no .txt member.
std::vector<std::unique_ptr<LineSource>> openZipSources(const std::string& path);

// A line passed over, by its place.
struct LinePlace {
    std::string source;
    std::uint64_t line = 0;
};

struct MergeStats {
    std::uint64_t codePoints = 0;  // distinct code points written
    std::uint64_t lines = 0;       // data lines written
    std::uint64_t skipped = 0;     // comment, blank and other non-data lines dropped
    unsigned fieldsSeen = 0;       // bit i: field i of varnokPropT occurred
    std::uint64_t longLines = 0;   // lines longer than the import reads
    std::vector<LinePlace> firstLongLines;
    std::uint64_t duplicates = 0;  // lines another input held already for their code point
    std::vector<LinePlace> firstDuplicates;
    std::string unicodeVersion;          // as the first input that states one
    varnok_tooling::UnkeptTally unkept;  // of the lines written
};

// Writes the data lines ("U+" and a hexadecimal code point) of all sources
// to out, ordered by code point; the lines of one code point stand together,
// those of earlier sources first, each source's in its own order. Other
// lines are dropped; a line that an earlier source gave for the same code
// point is kept once. Each source passes the one check of Unicode text (its
// Japan1-6 field renamed, its code points ascending). Throws DataError
// when a source's code points descend (its lines would otherwise be
// silently misplaced) or reading fails, and std::runtime_error when
// writing fails.
MergeStats mergeByCodePoint(std::vector<std::unique_ptr<LineSource>>& sources, std::FILE* out);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_UNIHANMERGE_H
