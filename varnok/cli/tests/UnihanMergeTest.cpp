// The k-way merge by code point over in-memory sources, read through a tiny
// buffer so that lines cross buffer boundaries.
#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "UnihanMerge.h"

using namespace varnok_cli;
using varnok_testing::readFile;
using varnok_tooling::dataLineCodePoint;

namespace {

// A LineSource over a string that hands out at most chunk bytes per read, 3 by default, so most
// lines arrive split across several reads.
class StringSource : public LineSource {
  public:
    StringSource(std::string name, std::string text, std::size_t chunk = 3)
        : LineSource(std::move(name)), text_(std::move(text)), chunk_(chunk) {}

  protected:
    std::size_t readSome(char* buffer, std::size_t size) override {
        // The three-way minimum keeps the copy inside the caller's buffer and inside the text;
        // once pos_ reaches the end it returns 0.
        const std::size_t n = std::min({size, chunk_, text_.size() - pos_});
        text_.copy(buffer, n, pos_);
        pos_ += n;
        return n;
    }

  private:
    std::string text_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

// Merges the texts and returns the merged text.
std::string merge(const std::vector<std::string>& texts, MergeStats* stats = nullptr) {
    // Sources are named in0, in1 and so on; those names are what the error and duplicate checks
    // below expect.
    std::vector<std::unique_ptr<LineSource>> sources;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sources.push_back(std::make_unique<StringSource>("in" + std::to_string(i), texts[i]));
    }
    const varnok_testing::TempDir dir;
    const std::string out = dir.file("merged.txt");
    std::FILE* file = std::fopen(out.c_str(), "wb");
    // The file must be closed before readFile, or data still in the stdio buffer would be missing
    // from the result.
    const MergeStats result = mergeByCodePoint(sources, file);
    std::fclose(file);
    if (stats != nullptr) {
        *stats = result;
    }
    return readFile(out);
}

}  // namespace

// Trace: the two comment lines and the blank line give skipped 3. The six data lines cover four
// distinct code points. Within U+4E00 both in0 lines come before in1's line, each source keeping
// its own order.
TEST(UnihanMerge, LinesOfOneCodePointStandTogetherEarlierSourceFirst) {
    MergeStats stats;
    const std::string merged = merge(
        {
            "# Unihan_Readings.txt\n"
            "U+4E00\tkMandarin\tyi1\n"
            "U+4E00\tkJapaneseOn\tICHI\n"
            "U+4E02\tkMandarin\tqi\n",
            "U+3400\tkRSUnicode\t1.4\n"
            "\n"
            "U+4E00\tkRSUnicode\t1.0\n"
            "U+20000\tkRSUnicode\t1.2\n"
            "# EOF\n",
        },
        &stats);
    EXPECT_EQ(merged,
              "U+3400\tkRSUnicode\t1.4\n"
              "U+4E00\tkMandarin\tyi1\n"
              "U+4E00\tkJapaneseOn\tICHI\n"
              "U+4E00\tkRSUnicode\t1.0\n"
              "U+4E02\tkMandarin\tqi\n"
              "U+20000\tkRSUnicode\t1.2\n");
    EXPECT_EQ(stats.codePoints, 4u);
    EXPECT_EQ(stats.lines, 6u);
    EXPECT_EQ(stats.skipped, 3u);
}

// The hex digits are compared case-insensitively as well: U+4e00 and U+4E00 are one code point, so
// the two lines stay in source order.
TEST(UnihanMerge, CodePointsCompareAsNumbersNotText) {
    // "U+20000" sorts before "U+3400" as text, after it as a number.
    EXPECT_EQ(merge({"U+20000\ta\n", "U+3400\tb\n", "U+FFFF\tc\n"}),
              "U+3400\tb\nU+FFFF\tc\nU+20000\ta\n");
    EXPECT_EQ(merge({"U+4e00\tlower\n", "U+4E00\tupper\n"}), "U+4e00\tlower\nU+4E00\tupper\n");
}

// A CR before the LF passes through untouched. A final line without LF gets one added, so the
// merged text always ends in LF.
TEST(UnihanMerge, LastLineWithoutLineFeedAndCarriageReturnsAreKept) {
    EXPECT_EQ(merge({"U+1\ta\r\nU+3\tc", "U+2\tb"}), "U+1\ta\r\nU+2\tb\nU+3\tc\n");
}

// Empty text, comments, blank lines and a "U+" with no digits produce no output and count no
// lines. So does a merge with no sources at all.
TEST(UnihanMerge, EmptyAndDataLessInputsGiveNothing) {
    MergeStats stats;
    EXPECT_EQ(merge({"", "# only a comment\n\nU+\tnot a code point\n"}, &stats), "");
    EXPECT_EQ(stats.lines, 0u);
    EXPECT_EQ(merge({}), "");
}

// Line numbers count every line of the source, comments included: the fourth line of in1 comes
// after "# c". The message prints code points with at least four hex digits.
TEST(UnihanMerge, DescendingCodePointsAreRefusedWithFileAndLine) {
    try {
        merge({"U+1\ta\n", "U+5\tb\n# c\nU+6\tb\nU+4\tb\n"});
        FAIL() << "no error";
    } catch (const varnok_tooling::DataError& e) {
        EXPECT_STREQ(e.what(),
                     "in1, line 4: U+0004 follows U+0006; the lines must ascend by code point");
    }
    // A code point that comes back after another one is descending too.
    EXPECT_THROW(merge({"U+1\ta\nU+2\ta\nU+1\ta\n"}), varnok_tooling::DataError);
}

TEST(UnihanMerge, ALineAnEarlierInputGaveIsKeptOnceAndCounted) {
    MergeStats stats;
    EXPECT_EQ(
        merge({"U+1\tkMandarin\tyi\nU+1\tkMandarin\tyi\n", "U+1\tkMandarin\tyi\nU+2\tx\n"}, &stats),
        "U+1\tkMandarin\tyi\nU+1\tkMandarin\tyi\nU+2\tx\n");
    EXPECT_EQ(stats.duplicates, 1u);
    ASSERT_EQ(stats.firstDuplicates.size(), 1u);
    EXPECT_EQ(stats.firstDuplicates[0].source, "in1");
    EXPECT_EQ(stats.firstDuplicates[0].line, 1u);
}

// The kept part is exactly kMaxLineLength characters long. The rest of that line, up to its LF, is
// dropped, and the next line comes through whole.
TEST(UnihanMerge, OverlongLineIsCutToTheBound) {
    const std::string longValue(LineSource::kMaxLineLength + 1000, 'x');
    const std::string merged =
        merge({"U+1\tkDefinition\t" + longValue + "\nU+2\tkRSUnicode\t1.0\n"});
    const std::size_t firstEnd = merged.find('\n');
    EXPECT_EQ(firstEnd, LineSource::kMaxLineLength);
    EXPECT_EQ(merged.substr(firstEnd + 1), "U+2\tkRSUnicode\t1.0\n");
}

// A data line needs an upper-case "U+" at its very start followed by at least one hex digit. An
// oversized number saturates above the Unicode range, so a caller can still reject it.
TEST(UnihanMerge, DataLineCodePoint) {
    std::uint64_t cp = 0;
    EXPECT_TRUE(dataLineCodePoint("U+2A6DF\tkRSUnicode\t1.0", cp));
    EXPECT_EQ(cp, 0x2A6DFu);
    EXPECT_TRUE(dataLineCodePoint("U+0", cp));
    EXPECT_EQ(cp, 0u);
    EXPECT_FALSE(dataLineCodePoint("U+", cp));
    EXPECT_FALSE(dataLineCodePoint("U+\tx", cp));
    EXPECT_FALSE(dataLineCodePoint("#U+4E00", cp));
    EXPECT_FALSE(dataLineCodePoint("u+4E00", cp));
    // Absurdly many digits neither overflow nor wrap around to a small number.
    EXPECT_TRUE(dataLineCodePoint("U+FFFFFFFFFFFFFFFFFFFFFFFF", cp));
    EXPECT_GT(cp, 0x10FFFFu);
}

// A missing file is an exception for openFileSource but only a false answer for looksLikeZip.
TEST(UnihanMerge, FileSourceReportsAMissingFile) {
    EXPECT_THROW(openFileSource("/nonexistent/dir/Unihan_Readings.txt"), varnok_tooling::FileError);
    EXPECT_FALSE(looksLikeZip("/nonexistent/dir/Unihan.zip"));
}
