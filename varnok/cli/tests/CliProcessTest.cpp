// The built varnok-cli run as a child process: exit statuses, messages,
// what it refuses, and build from split files and from a zip archive.
#include <gtest/gtest.h>
#include <varnok/VarnokMgr.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "TestSupport.h"

#if defined(VARNOK_CLI_HAVE_LIBZIP)
#include <zip.h>
#endif

using namespace varnok_testing;
namespace fs = std::filesystem;

namespace {

// By default the child gets an empty standard input, and both of its outputs are captured.
ProcessResult run(const std::vector<std::string>& args, const std::string& input = "",
                  Output output = Output::kCaptured) {
    return runProgram(VARNOK_CLI_EXECUTABLE, args, input, output);
}

class CliProcess : public testing::Test {
  protected:
    // Runs before every test of this fixture and of the parameterized fixtures derived from it. A
    // failed ASSERT here stops the test before its body, so a broken library shows up here instead
    // of as many mismatched CLI outputs.
    void SetUp() override {
        // Everything below needs the library's import and writer.
        norvane::VarnokMgr probe;
        std::string sample = VARNOK_SAMPLE_FILE;
        // readVarnok takes a modifiable char*, hence &sample[0] of a local copy. 0 is success
        // here, as it is for write below.
        ASSERT_EQ(probe.readVarnok(&sample[0]), 0);
        ASSERT_EQ(probe.totalStrokes(0x4E00), 1);
        TempDir dir;
        std::string written = dir.file("probe.bin");
        // The probe file lives in a TempDir local to SetUp.
        ASSERT_EQ(probe.write(&written[0], 1), 0);
    }
};

// A row's arguments; the named type keeps each row to a line or two.
using Args = std::vector<std::string>;

// outPart and errPart are substrings that must appear in the captured stdout and stderr.
struct StatusCase {
    const char* description;
    Args args;
    const char* input;
    int status;
    const char* outPart;
    const char* errPart;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.description;
}

// Must stay above kStatusCases, whose rows keep kSample.c_str() while the file's statics are
// initialized. The pointer stays valid because kSample lives as long as the program.
const std::string kSample = VARNOK_SAMPLE_FILE;

// The statuses follow one rule across the rows: 0 when everything asked for was found, 1 when some
// item has no data or a search finds nothing, 2 for usage errors. In the gap row, U+4DC0..U+4DFF
// is 0x4DFF - 0x4DC0 + 1 = 64 code points, reported on one line. Bare hex such as 597D is read as
// its characters, with a hint. Messages for usage errors name the command's help.
const StatusCase kStatusCases[] = {
    {"no command", Args{}, "", 2, "", "varnok-cli: no command given\nTry 'varnok-cli --help'."},
    {"tool help", Args{"--help"}, "", 0, "Usage: varnok-cli [OPTIONS] [SUBCOMMAND]", ""},
    {"command help", Args{"cid", "--help"}, "", 0, "Usage: varnok-cli cid", ""},
    {"help command", Args{"help", "dump"}, "", 0, "Usage: varnok-cli dump", ""},
    {"help of an unknown command", Args{"help", "foo"}, "", 2, "", "help: unknown command 'foo'"},
    {"version says whether zip input is read", Args{"--version"}, "", 0, "varnok-cli 1.4.0 (with",
     ""},
    {"unknown command", Args{"lookup"}, "", 2, "", "unknown command 'lookup'"},
    {"unknown option, the command's help named", Args{"query", "--bogus"}, "", 2, "",
     "--bogus\nTry 'varnok-cli query --help'."},
    {"find without a condition", Args{"find"}, "", 2, "", "give at least one of"},
    {"find, radical out of range", Args{"find", "--radical", "999"}, "", 2, "",
     "radical 999 is out of range (1 to 214)\nTry 'varnok-cli find --help'."},
    {"query, default database", Args{"query", "U+4E00"}, "", 0, "U+4E00 一\n  kRSUnicode", ""},
    {"query, lower-case notation", Args{"query", "u+4e00"}, "", 0, "U+4E00 一\n", ""},
    {"query, 0x notation", Args{"query", "0x8FBB"}, "", 0, "U+8FBB 辻\n", ""},
    {"query, a range", Args{"query", "U+4E00..U+4E01"}, "", 0, "U+4E00 一\n", ""},
    {"query, a reversed range", Args{"query", "U+4E01..U+4E00"}, "", 2, "",
     "ends before it starts"},
    {"query, a bare 4E00 is four characters", Args{"query", "4E"}, "", 1,
     "U+0034 4\n  no data\n\nU+0045 E", ""},
    {"query, a bare 597D gets a hint", Args{"query", "597D"}, "", 1, "U+0035 5\n",
     "'597D' reads as 4 characters; did you mean U+597D?"},
    {"query, a range shows one line per gap", Args{"query", "U+4DBF..U+4E00"}, "", 1,
     "U+4DBF 䶿\n  kRSUnicode         radical 184 ⾷ (食) + 2 strokes\n  kTotalStrokes      "
     "10\n\n"
     "U+4DC0..U+4DFF (64 code points)\n  no data\n\nU+4E00 一\n",
     "U+4DC0..U+4DFF (64 code points): no data"},
    {"query, the radical beside its number", Args{"query", "辻"}, "", 0,
     "  kRSUnicode         radical 162 ⾡ (辵) + 2 strokes\n"
     "  kRSZefra_Japan1_6  CID 3056: radical 24 ⼗ (十), form 2 + residual 3 = 5 strokes\n",
     ""},
    {"query, a negative residual stroke count", Args{"query", "王"}, "", 0,
     "U+738B 王\n  kRSUnicode         radical 96 ⽟ (玉) + -1 strokes\n", ""},
    {"query --json, a negative residual stroke count", Args{"query", "--json", "巜"}, "", 0,
     "\"kRSUnicode\":[{\"radical\":47,\"residualStrokes\":-1}]", ""},
    {"find, a negative residual stroke count", Args{"find", "--radical", "96", "--strokes", "-1"},
     "", 0, "U+738B\t王\n", ""},
    {"query, character without data", Args{"query", "一", "A"}, "", 1, "U+0041 A\n  no data",
     "varnok-cli: U+0041: no data"},
    {"query, malformed code point", Args{"query", "U+XYZ"}, "", 2, "",
     "malformed code point 'U+XYZ' (expected U+, u+ or 0x and 1 to 6 hexadecimal digits, at most "
     "U+10FFFF)\nTry 'varnok-cli query --help'."},
    {"query, beyond U+10FFFF", Args{"query", "U+110000"}, "", 2, "", "malformed code point"},
    {"query, non-UTF-8 argument", Args{"query", "\xC0\xAF"}, "", 2, "", "not valid UTF-8"},
    {"query from standard input", Args{"query"}, "一 U+8FBB\n", 0, "U+8FBB 辻", ""},
    {"query from standard input after a byte order mark", Args{"query"}, "\xEF\xBB\xBF\xE4\xB8\x80",
     0, "U+4E00 一\n", ""},
    {"query from standard input, '-'", Args{"query", "U+4E00", "-"}, "A", 1, "U+0041 A",
     "U+0041: no data"},
    {"query, bad token on standard input", Args{"query"}, "U+4E00 U+QQ 一", 2, "U+4E00",
     "standard input, token 2: malformed code point"},
    {"query --json", Args{"query", "--json", "U+4E00"}, "", 0,
     "[\n{\"codepoint\":\"U+4E00\",\"character\":\"一\",\"found\":true,", ""},
    {"--json before the command", Args{"--json", "query", "U+4E00"}, "", 0, "[\n{\"codepoint\"",
     ""},
    {"--db after the command", Args{"query", "U+4E00", "--db", kSample.c_str()}, "", 0, "U+4E00",
     ""},
    {"query --json, every property present when absent", Args{"query", "--json", "U+0041"}, "", 1,
     "{\"codepoint\":\"U+0041\",\"character\":\"A\",\"found\":false,\"radicalStrokes\":{"
     "\"kRSUnicode\":[],\"kRSKangXi\":[],\"kRSKanWa\":[],\"kRSKorean\":[],\"kRSJapanese\":[]},"
     "\"totalStrokes\":null,\"cids\":[],\"readings\":{\"kHanyuPinlu\":[],\"kJapaneseKun\":[],"
     "\"kJapaneseOn\":[],\"kMandarin\":[]},\"hanYu\":null}",
     ""},
    {"query --json, nothing on standard input", Args{"query", "--json"}, "", 0, "[]\n", ""},
    {"cid", Args{"cid", "1200"}, "", 0, "1200\tU+4E00\t一\n", ""},
    {"cid without code point", Args{"cid", "1200", "5"}, "", 1, "1200\tU+4E00",
     "CID 5: no code point"},
    {"cid, malformed", Args{"cid", "12x"}, "", 2, "", "malformed CID '12x'"},
    {"cid from standard input", Args{"cid"}, "1200\n", 0, "1200\tU+4E00\t一\n", ""},
    {"cid --json", Args{"cid", "--json", "1200", "5"}, "", 1,
     "[\n{\"cid\":1200,\"codepoint\":\"U+4E00\",\"character\":\"一\"},\n"
     "{\"cid\":5,\"codepoint\":null,\"character\":null}\n]\n",
     ""},
    {"info", Args{"info", "--db", kSample.c_str()}, "", 0,
     "(Unihan text, Unicode 15.0.0)\nversion               1.4\nblocks                6\n", ""},
    {"info, the counts say what they count", Args{"info", "--db", kSample.c_str()}, "", 0,
     "\ncharacters in HanYu   178\n", ""},
    {"dump", Args{"dump", "--db", kSample.c_str()}, "", 0, "U+4e00\tkRSUnicode\t1.0\n", ""},
    {"find by radical and strokes",
     Args{"find", "--db", kSample.c_str(), "--radical", "1", "--strokes", "1"}, "", 0,
     "U+4E01\t丁\n", ""},
    {"find, nothing found",
     Args{"find", "--db", kSample.c_str(), "--radical", "1", "--total-strokes", "99"}, "", 1, "",
     ""},
    {"find by reading in one list",
     Args{"find", "--db", kSample.c_str(), "--reading", "ICHI", "--list", "kJapaneseOn"}, "", 0,
     "U+4E00\t一\n", ""},
    {"find by CID, any source",
     Args{"find", "--db", kSample.c_str(), "--cid", "3056", "--source", "any"}, "", 0,
     "U+8FBB\t辻\n", ""},
    {"find, a radical as its ideograph", Args{"find", "--radical", "水", "--strokes", "1"}, "", 0,
     "U+6C37\t氷\nU+6C38\t永\n", ""},
    {"find, a radical as its Kangxi character, negative strokes",
     Args{"find", "--radical", "⽟", "--strokes", "-1"}, "", 0, "U+738B\t王\n", ""},
    {"find, a character that is no radical", Args{"find", "--radical", "氵"}, "", 2, "",
     "'氵' names"},
    {"find, total strokes out of range", Args{"find", "--total-strokes", "0"}, "", 2, "",
     "total strokes 0 is out of range (1 to 255)"},
    {"find, a reading without its tone", Args{"find", "--reading", "hao", "--list", "kMandarin"},
     "", 0, "U+53F7\t号\n", ""},
    {"find, a reading with its tone as a digit",
     Args{"find", "--reading", "hao3", "--list", "kMandarin"}, "", 0, "U+597D\t好\nU+90DD\t郝\n",
     ""},
    {"find, a Japanese reading in lower case", Args{"find", "--reading", "tsuji"}, "", 0, "U+8FBB",
     ""},
    {"find, an exact reading", Args{"find", "--reading", "tsuji", "--exact-reading"}, "", 1, "",
     ""},
    {"find, a field the database lacks", Args{"find", "--source", "kRSKangXi", "--radical", "1"},
     "", 1, "", "varnok-cli: find: the database holds no kRSKangXi values\n"},
    {"find, unknown source", Args{"find", "--radical", "1", "--source", "kRSNone"}, "", 2, "",
     "kRSNone"},
    {"export a range as JSON", Args{"export", "U+4E00..U+4E00"}, "", 0,
     "[\n{\"codepoint\":\"U+4E00\"", ""},
    {"export what query takes", Args{"export", "一", "U+738B"}, "", 0, "\"residualStrokes\":-1",
     ""},
    {"export, a range without data", Args{"export", "U+0000..U+0040"}, "", 1, "[]\n", "no data"},
    {"export as CSV, a negative residual stroke count", Args{"export", "--format", "csv", "巜"}, "",
     0, "U+5DDC,巜,true,47.-1,", ""},
    {"export as CSV", Args{"export", "--db", kSample.c_str(), "--format", "csv", "U+4E00"}, "", 0,
     "codepoint,character,found,kRSUnicode,kRSKangXi,kRSKanWa,kRSKorean,kRSJapanese,"
     "totalStrokes,cids,kHanyuPinlu,kJapaneseKun,kJapaneseOn,kMandarin,hanYu\n"
     "U+4E00,一,true,1.0,1.0,,,,1,1200:1.1.0,yī,HITOTSU HITOTABI HAJIME,ICHI ITSU,yī,1.1.1.0\n",
     ""},
    {"missing database", Args{"--db", "/nonexistent/x.bin", "info"}, "", 2, "",
     "cannot open the database /nonexistent/x.bin: no such file"},
    {"database is a directory", Args{"query", "--db", ".", "一"}, "", 2, "", "is a directory"},
    {"build, missing input", Args{"build", "-o", "/nonexistent/o.bin", "/nonexistent/in.txt"}, "",
     2, "", "cannot open /nonexistent/in.txt"},
    {"build, missing output folder", Args{"build", "-o", "/nonexistent/o.bin", kSample.c_str()}, "",
     2, "", "cannot write /nonexistent/o.bin: the folder /nonexistent does not exist"},
    {"build, the same input twice", Args{"build", kSample.c_str(), kSample.c_str()}, "", 2, "",
     "is given twice"},
};

// Combining CliProcess with WithParamInterface makes the library probe in SetUp run before each
// row.
class CliStatus : public CliProcess, public testing::WithParamInterface<StatusCase> {};

// Runs the tool once per row. The row's description goes into each failure message, so a failing
// row can be told apart from the others.
TEST_P(CliStatus, ExitStatusAndMessages) {
    const StatusCase& c = GetParam();
    const ProcessResult r = run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.description << "\nstderr: " << r.err;
    EXPECT_TRUE(contains(r.out, c.outPart)) << c.description << "\nstdout: " << r.out;
    EXPECT_TRUE(contains(r.err, c.errPart)) << c.description << "\nstderr: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Table, CliStatus, testing::ValuesIn(kStatusCases), DescriptionName());

// Standard output that is no file. The null device is no terminal, and a
// reader that has gone before the output ends the tool quietly, with the
// status of SIGPIPE (as POSIX shells show it) and no temporary file left.
struct OutputCase {
    const char* description;
    std::vector<std::string> args;
    // How the child's standard output is connected: the null device or a pipe whose reader is
    // already gone.
    Output output;
    int status;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.description;
}

// 141 is 128 plus SIGPIPE's number 13, the way shells report a process ended by that signal.
const OutputCase kOutputCases[] = {
    {"a binary database to the null device", {"build", "-o", "-", kSample}, Output::kNullDevice, 0},
    {"export to the null device", {"export"}, Output::kNullDevice, 0},
    {"dump into a closed pipe", {"dump"}, Output::kClosedPipe, 141},
    {"build into a closed pipe", {"build", "-o", "-", kSample}, Output::kClosedPipe, 141},
    {"query into a closed pipe", {"query", "U+4E00"}, Output::kClosedPipe, 141},
    {"help into a closed pipe", {"--help"}, Output::kClosedPipe, 141},
};

class CliOutput : public CliProcess, public testing::WithParamInterface<OutputCase> {};

// TMPDIR, TMP and TEMP all point at one empty folder, so a temporary file lands there whichever
// variable the tool consults. The folder must still be empty after the run. stderr must not
// mention standard output, so a reader that has gone is not reported as a write failure.
TEST_P(CliOutput, EndsWithItsStatusAndNoTemporaryFile) {
    const OutputCase& c = GetParam();
    TempDir temp;
    ScopedEnvironment tmpdir("TMPDIR", temp.path().string());
    ScopedEnvironment tmp("TMP", temp.path().string());
    ScopedEnvironment tempVariable("TEMP", temp.path().string());
    const ProcessResult r = run(c.args, "", c.output);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_FALSE(contains(r.err, "standard output")) << r.err;
    EXPECT_EQ(temp.entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, CliOutput, testing::ValuesIn(kOutputCases), DescriptionName());

// Files given as --db that are no database: each is refused with status 2
// by every command that reads a database, never taken as an empty one.
struct RefusedCase {
    const char* description;
    std::string content;
    const char* errPart;
    // Only text rows whose problem build reports with the same message set this.
    bool buildRefusesToo = false;  // text that build refuses with the same message
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.description;
}

// Produces the sample as a binary database through the library and returns its bytes for the rows
// below to cut or alter. The return values of readVarnok and write are not checked here.
std::string sampleImage() {
    norvane::VarnokMgr mgr;
    std::string sample = VARNOK_SAMPLE_FILE;
    mgr.readVarnok(&sample[0]);
    TempDir dir;
    std::string path = dir.file("sample.bin");
    mgr.write(&path[0], 1);
    return readFile(path);
}

// image is taken by value, so each row alters its own copy of the sample image at one offset.
std::string withByte(std::string image, std::size_t at, unsigned char value) {
    image[at] = static_cast<char>(value);
    return image;
}

// The message prefix for input that is neither a binary database nor Unihan text.
const std::string kNotADatabase = "not a varnok database or Unihan text: ";

// A binary database of one block that holds U+4E00 alone; the caller adds its
// record, reading set and dictionary position.
ImageBuilder oneCharacter() {
    // blockHead's arguments are the first and last code point, then the counts of records, reading
    // sets and positions. The counts-disagree row shows this: U+4E00..U+4E01 with 1, 1, 1 is
    // reported as 1 record for 2 code points.
    ImageBuilder image;
    image.header(1).blockHead(0x4E00, 0x4E00, 1, 1, 1);
    return image;
}

std::vector<RefusedCase> refusedCases() {
    // 5000 bytes, each below 251, that come out the same on every run.
    std::string noise;
    for (int i = 0; i < 5000; ++i) {
        noise += static_cast<char>((i * 7919) % 251);
    }
    // The 26-byte header makes substr(0, 22) end four bytes inside it. 26 + 4 + 3 is an offset
    // inside the first block head, which spans bytes 26 to 39. Ten bytes are too few to be taken
    // as a database at all and get the generic message. Control characters and invalid bytes in a
    // quoted value show as '?' in messages, as in 'yi?[2J' and 'ICHI?'.
    const std::string image = sampleImage();
    // The image's header is 26 bytes, the first block head 14.
    return {
        {"random bytes", noise, kNotADatabase.c_str()},
        {"an empty file", "", kNotADatabase.c_str()},
        {"text with a NUL byte", "U+4E00\tkRSUnicode\t1.0\n" + std::string(1, '\0'),
         kNotADatabase.c_str()},
        {"a password file", "root:x:0:0:root:/root:/bin/bash\n", kNotADatabase.c_str()},
        {"a zip archive", std::string("PK\x05\x06", 4) + std::string(18, '\0'),
         kNotADatabase.c_str()},
        {"the first 10 bytes of a binary database", image.substr(0, 10), kNotADatabase.c_str()},
        {"text with comments only", "# Unihan\n#\n", kNotADatabase.c_str()},
        {"a cut binary database", image.substr(0, image.size() / 2), "is damaged at offset"},
        {"a binary database cut in its header", image.substr(0, 22), "ends inside the header"},
        {"bytes after the last block", image + "x", "bytes follow the last block"},
        {"a block beyond U+10FFFF", ImageBuilder().header(1).block(0x110000, 1).image(),
         "block 1 (U+110000..U+110000) lies beyond U+10FFFF"},
        {"a block that ends before it starts",
         ImageBuilder().header(1).blockHead(0x4E01, 0x4E00, 0, 0, 0).image(),
         "block 1 ends (U+4E00) before it starts (U+4E01)"},
        {"overlapping blocks", ImageBuilder().header(2).block(0x4E00, 2).block(0x4E01, 1).image(),
         "block 2 (U+4E01) overlaps or precedes block 1"},
        {"blocks out of order", ImageBuilder().header(2).block(0x4E00, 1).block(0x3400, 1).image(),
         "block 2 (U+3400) overlaps or precedes block 1"},
        {"counts that disagree with the range",
         ImageBuilder()
             .header(1)
             .blockHead(0x4E00, 0x4E01, 1, 1, 1)
             .record()
             .readingSet()
             .position()
             .image(),
         "block 1 holds 1 records, 1 reading sets and 1 positions for 2 code points"},
        {"a record whose flags the import never sets",
         oneCharacter().record(1, 0x41).readingSet().position().image(),
         "source flags the import never sets"},
        {"a record whose count disagrees with its flags",
         oneCharacter().record(1, 0x03).readingSet().position().image(),
         "radical-stroke count disagrees with its flags"},
        {"a dictionary position no kHanYu value gives",
         oneCharacter().record().readingSet().position(10).image(),
         "dictionary position holds values no kHanYu value gives"},
        {"a byte-order flag of 2", withByte(image, 19, 2), "byte-order flag is neither 0 nor 1"},
        {"the first block's last code point damaged", withByte(image, 26 + 4 + 3, 0xC3),
         "lies beyond U+10FFFF"},
        {"unordered text", "U+4E01\tkRSUnicode\t1.1\nU+4E00\tkRSUnicode\t1.0\n",
         "line 2: U+4E00 follows U+4E01; the lines must ascend by code point", true},
        {"kTotalStrokes beyond three digits' byte", "U+4E00\tkTotalStrokes\t999\n",
         "db, line 1: the kTotalStrokes value '999' lies outside Unicode's syntax", true},
        {"a radical above 214", "U+4E00\tkRSUnicode\t1.0\nU+4E01\tkRSUnicode\t1.1 300.1\n",
         "line 2: the kRSUnicode value '300.1' lies outside", true},
        {"a radical-stroke value that is no number", "U+4E00\tkRSUnicode\tabc\n",
         "the kRSUnicode value 'abc' lies outside", true},
        {"residual strokes of three digits", "U+4E00\tkRSKangXi\t1.-100\n",
         "the kRSKangXi value '1.-100'", true},
        {"a CID beyond Japan1-6", "U+4E00\tkRSAcme_Japan1_6\tC+23058+1.1.0\n",
         "the kRSAcme_Japan1_6 value 'C+23058+1.1.0'", true},
        {"a V entry before a C entry", "U+4E00\tkRSAcme_Japan1_6\tV+1200+1.1.0 C+1201+1.1.0\n",
         "a V+ entry stands before a C+ entry", true},
        {"a kHanYu volume beyond 8", "U+4E00\tkHanYu\t90001.010\n", "the kHanYu value '90001.010'",
         true},
        {"a reading with a control character", "U+4E00\tkMandarin\tyi\x1B[2J\n",
         "the kMandarin value 'yi?[2J' lies outside", true},
        {"a reading that is not UTF-8", "U+4E00\tkJapaneseOn\tICHI\xC3\n",
         "the kJapaneseOn value 'ICHI?' lies outside", true},
        {"another field's line that the import would read as kTotalStrokes",
         "U+4E00\tkDefinition\t12 kTotalStrokes\n",
         "a 'kDefinition' line that the import would read as kTotalStrokes", true},
        {"a radical above 214 in a binary database",
         oneCharacter().record(1, 0x01, {215, 0}).readingSet().position().image(),
         "radical-stroke value 215.0 lies outside Unicode's ranges"},
        {"residual strokes beyond two digits in a binary database",
         oneCharacter().record(1, 0x01, {1, 100}).readingSet().position().image(),
         "radical-stroke value 1.100 lies outside"},
        {"a CID beyond Japan1-6 in a binary database",
         oneCharacter()
             .record(1, 0x21, {1, 0}, {0x12, 0x5A, 1, 1, 0})
             .readingSet()
             .position()
             .image(),
         "Japan1-6 entry for CID 23058 lies outside"},
        {"a reading holding a line feed in a binary database",
         oneCharacter().record().readingSet("A\nB").position().image(),
         "a reading is not UTF-8 text without control characters"},
        {"a reading that is not UTF-8 in a binary database",
         oneCharacter().record().readingSet("\xC3").position().image(),
         "a reading is not UTF-8 text"},
        {"a kHanYu volume beyond 8 in a binary database",
         oneCharacter().record().readingSet().position(9).image(),
         "dictionary position holds values no kHanYu value gives"},
    };
}

class CliRefusesDatabase : public CliProcess, public testing::WithParamInterface<RefusedCase> {};

// Writes the row's content as a file named db and runs every command that reads a database against
// it. Each must exit 2, name the fault and print nothing on stdout.
TEST_P(CliRefusesDatabase, EveryCommandExitsWithTwo) {
    const RefusedCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("db");
    writeFile(path, c.content);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"query", "--db", path, "一"},
          std::vector<std::string>{"info", "--db", path},
          std::vector<std::string>{"dump", "--db", path},
          std::vector<std::string>{"find", "--db", path, "--radical", "1"}}) {
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 2) << args[0] << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.errPart)) << args[0] << ": " << r.err;
        EXPECT_EQ(r.out, "") << args[0];
    }
    // Build reads the same text through its own merge, so flagged rows must fail there with the
    // same message.
    if (c.buildRefusesToo) {
        const ProcessResult r = run({"build", "-o", dir.file("o.bin"), path});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(contains(r.err, c.errPart)) << r.err;
        // A failed build must leave no output file at all, not even a partial one.
        EXPECT_FALSE(fs::exists(dir.file("o.bin")));
    }
}

// refusedCases() runs when the suite is instantiated, since the rows need the sample image built
// at run time.
INSTANTIATE_TEST_SUITE_P(Table, CliRefusesDatabase, testing::ValuesIn(refusedCases()),
                         DescriptionName());

TEST_F(CliProcess, SoundImagesInEitherByteOrderAreRead) {
    TempDir dir;
    // ImageBuilder(big) chooses the byte order. Each image holds one block of two code points,
    // U+4E00..U+4E01, and one of U+4E05 alone. info must report the first block the same way in
    // both orders.
    for (const bool big : {false, true}) {
        const std::string path = dir.file(big ? "big.bin" : "little.bin");
        writeFile(path, ImageBuilder(big).header(2).block(0x4E00, 2).block(0x4E05, 1).image());
        const ProcessResult r = run({"info", "--db", path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(contains(
            r.out, "blocks                2\n  U+4E00    U+4E01           2 code points\n"))
            << r.out;
    }
}

TEST_F(CliProcess, VarnokDbNamesTheDefaultAndDbWinsOverIt) {
    TempDir dir;
    // The path holds a space and CJK characters in both folder and file names.
    const std::string one = dir.folder("my db/字典") + "/样本 one.txt";
    writeFile(one, "U+8FBB\tkRSUnicode\t162.2\n");
    ScopedEnvironment environment("VARNOK_DB", one);
    ProcessResult r = run({"info"});
    // info names the default database's path and kind.
    EXPECT_TRUE(contains(r.out, "database              " + one + " (Unihan text)\n")) << r.out;
    // The default file holds only U+8FBB, so 一 has no data and query exits 1. The --db run below
    // finds it in the sample, showing --db wins over VARNOK_DB.
    EXPECT_EQ(run({"query", "一"}).status, 1);
    r = run({"--db", kSample, "query", "一"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The Unihan file a field belongs to, roughly as the Unicode distribution
// groups them; what matters is that each file gets a share of the lines of
// many code points, in ascending order.
std::string unihanFileOf(const std::string& field) {
    // Built once, on the first call.
    static const std::map<std::string, std::string> kFiles = {
        {"kRSUnicode", "IRGSources"},
        {"kTotalStrokes", "IRGSources"},
        {"kRSKangXi", "RadicalStrokeCounts"},
        {"kRSZefra_Japan1_6", "RadicalStrokeCounts"},
        {"kRSKanWa", "RadicalStrokeCounts"},
        {"kRSKorean", "RadicalStrokeCounts"},
        {"kRSJapanese", "RadicalStrokeCounts"},
        {"kHanyuPinlu", "Readings"},
        {"kJapaneseKun", "Readings"},
        {"kJapaneseOn", "Readings"},
        {"kMandarin", "Readings"},
        {"kDefinition", "Readings"},
        {"kHanYu", "DictionaryIndices"},
        {"kKangXi", "DictionaryIndices"},
    };
    const auto found = kFiles.find(field);
    if (found != kFiles.end()) {
        return found->second;
    }
    // Fields not listed go to Variants if their name holds "Variant", and to OtherMappings
    // otherwise.
    return field.find("Variant") != std::string::npos ? "Variants" : "OtherMappings";
}

// Splits a merged Unihan file into Unihan_*.txt files in dir; returns their paths.
std::vector<std::string> splitByField(const std::string& merged, const fs::path& dir) {
    // Binary mode passes line endings through unchanged; getline drops only the '\n'.
    std::ifstream in(merged, std::ios::binary);
    std::map<std::string, std::ofstream> files;
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        // Only data lines are kept: "U+" followed by a field after a tab. Comments and blank lines
        // are dropped here.
        if (line.compare(0, 2, "U+") != 0 || tab == std::string::npos) {
            continue;
        }
        // The field lies between the first and the second tab. When there is no second tab, npos
        // minus the offset gives a huge length, and substr takes the rest of the line.
        const std::string field = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        const std::string name = "Unihan_" + unihanFileOf(field) + ".txt";
        // A piece is opened on its field's first line, so paths lists pieces in order of first
        // appearance. Each piece starts with comment lines that the merge must skip.
        auto it = files.find(name);
        if (it == files.end()) {
            paths.push_back((dir / name).string());
            it = files.emplace(name, std::ofstream(paths.back(), std::ios::binary)).first;
            it->second << "# " << name << "\n#\n";
        }
        // Lines keep the input's order, so each piece ascends by code point whenever the merged
        // file does.
        it->second << line << '\n';
    }
    // Every piece ends in a comment line. The streams are closed when files is destroyed on
    // return, so the pieces are complete before the caller reads them.
    for (auto& entry : files) {
        entry.second << "# EOF\n";
    }
    return paths;
}

#if defined(VARNOK_CLI_HAVE_LIBZIP)
void zipFiles(const std::vector<std::string>& paths, const std::string& zipPath) {
    int code = 0;
    // ZIP_TRUNCATE replaces any archive already at zipPath.
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const std::string& path : paths) {
        // Offset 0 with length -1 takes the whole file. The member is named by the file name
        // alone, giving flat names such as Unihan_Readings.txt.
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(archive, fs::path(path).filename().string().c_str(), source,
                               ZIP_FL_OVERWRITE),
                  0);
    }
    // The archive is written only by zip_close. An ASSERT above returns from this helper alone,
    // and gtest records the failure.
    ASSERT_EQ(zip_close(archive), 0);
}
#endif

// Builds one database from the merged file, one from its split pieces, and, with libzip, one from
// a zip of the pieces. All of them must agree byte for byte.
void expectBuildsAgree(const std::string& merged) {
    TempDir dir;
    const std::vector<std::string> pieces = splitByField(merged, dir.path());
    // Unicode's own files spell the Japan1-6 field with a prefix of their own.
    for (const std::string& piece : pieces) {
        std::string text = readFile(piece);
        // 17 is the length of "kRSZefra_Japan1_6". Each search restarts from the start and ends,
        // because the replacement does not hold the searched text. The merge renames the field
        // back, so the databases still agree.
        for (std::size_t at; (at = text.find("kRSZefra_Japan1_6")) != std::string::npos;) {
            text.replace(at, 17, "kRSAcme_Japan1_6");
        }
        writeFile(piece, text);
    }
    // At least four pieces, so the merge really interleaves several inputs' lines for each code
    // point.
    ASSERT_GE(pieces.size(), 4u);

    const std::string single = (dir.path() / "single.bin").string();
    ASSERT_EQ(run({"build", "-o", single, merged}).status, 0);

    std::vector<std::string> args = {"build", "-o", (dir.path() / "pieces.bin").string()};
    args.insert(args.end(), pieces.begin(), pieces.end());
    const ProcessResult fromPieces = run(args);
    ASSERT_EQ(fromPieces.status, 0) << fromPieces.err;
    // No summary when standard error is no terminal.
    EXPECT_FALSE(contains(fromPieces.err, "code points")) << fromPieces.err;
    // EXPECT_TRUE over == keeps gtest from printing both whole databases when they differ.
    EXPECT_TRUE(readFile(single) == readFile((dir.path() / "pieces.bin").string()))
        << "the database built from the pieces differs from the one built from " << merged;

#if defined(VARNOK_CLI_HAVE_LIBZIP)
    const std::string zipPath = (dir.path() / "Unihan.zip").string();
    zipFiles(pieces, zipPath);
    const std::string fromZip = (dir.path() / "zip.bin").string();
    const ProcessResult zipped = run({"build", "-o", fromZip, zipPath});
    ASSERT_EQ(zipped.status, 0) << zipped.err;
    EXPECT_TRUE(readFile(single) == readFile(fromZip))
        << "the database built from the zip differs from the one built from " << merged;
#endif
}

}  // namespace

TEST_F(CliProcess, BuildFromSplitFilesAndZipEqualsBuildFromOneFile) {
    expectBuildsAgree(VARNOK_SAMPLE_FILE);
}

TEST_F(CliProcess, BuildFromSplitRealDatabase) {
    // The full Unihan file is taken from the environment; the test is skipped without it.
    const char* real = std::getenv("NORVANE_UNIHAN_FILE");
    if (real == nullptr || !fs::exists(real)) {
        GTEST_SKIP() << "NORVANE_UNIHAN_FILE is unset or missing: the real Unicode Han "
                        "database 15.0 is not available";
    }
    expectBuildsAgree(real);
}

TEST_F(CliProcess, BinaryDatabaseAnswersLikeTheTextItCameFrom) {
    TempDir dir;
    const std::string binary = dir.folder("字典 2") + "/样本.bin";
    ASSERT_EQ(run({"build", "-o", binary, kSample}).status, 0);
    // Characters given in both notations and from several planes and blocks, including U+20000 and
    // U+F900.
    const std::vector<std::string> chars = {"U+3402", "一", "U+8FBB", "U+20000", "U+F900"};
    std::vector<std::string> fromText = {"query", "--db", kSample, "--json"};
    fromText.insert(fromText.end(), chars.begin(), chars.end());
    std::vector<std::string> fromBinary = fromText;
    // Index 2 is the value of --db.
    fromBinary[2] = binary;
    const ProcessResult text = run(fromText);
    const ProcessResult bin = run(fromBinary);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(bin.status, 0);
    EXPECT_EQ(text.out, bin.out);
    // dump of the binary database is the build's listing.
    const std::string listing = (dir.path() / "listing.txt").string();
    ASSERT_EQ(run({"build", "--listing", "-o", listing, kSample}).status, 0);
    // The binary database's dump must equal the build's listing, whether the listing went to a
    // file or to standard output.
    EXPECT_EQ(run({"dump", "--db", binary}).out, readText(listing));
    EXPECT_EQ(run({"build", "--listing", "-o", "-", kSample}).out, readText(listing));
    // info reads the same database either way.
    const ProcessResult infoText = run({"info", "--db", kSample});
    const ProcessResult infoBinary = run({"info", "--db", binary});
    // The first line of info names the database and its kind, which differ between the two.
    // Everything after it must match.
    EXPECT_EQ(infoText.out.substr(infoText.out.find('\n')),
              infoBinary.out.substr(infoBinary.out.find('\n')));
}

TEST_F(CliProcess, BuildRefusesUnsortedInputAndDataLessInput) {
    TempDir dir;
    const std::string a = dir.file("字 a.txt");
    const std::string b = (dir.path() / "b.txt").string();
    writeFile(a, "U+4E01\tkRSUnicode\t1.1\nU+4E00\tkRSUnicode\t1.0\n");
    writeFile(b, "U+4E00\tkTotalStrokes\t1\n");
    const std::string out = (dir.path() / "o.bin").string();
    ProcessResult r = run({"build", "-o", out, a, b});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, a + ", line 2: U+4E00 follows U+4E01; the lines must ascend"))
        << r.err;

    // a now holds only a comment. With the missing input beside it, the open failure is reported.
    // Alone, a is refused for holding no data lines.
    writeFile(a, "# nothing here\n");
    r = run({"build", "-o", out, a, b + "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "cannot open " + b + "x")) << r.err;
    r = run({"build", "-o", out, a});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "holds no Unihan data lines")) << r.err;
}

TEST_F(CliProcess, BuildReportsWhatItRead) {
    TempDir dir;
    const std::string a = dir.file("a.txt");
    const std::string b = dir.file("b.txt");
    writeFile(a, "# Unicode version: 16.0.0\nU+4E00\tkRSUnicode\t1.0\nU+4E00\tkDefinition\t" +
                     std::string(600, 'x') +
                     "\nU+4E01\tkRSOther_Japan1_6\tC+1200+1.1.1 C+1201+1.1.1\n"
                     "U+4E01\tkRSUnicode\t1'.1 1.1 2.0\n");
    writeFile(b,
              "U+4E00\tkRSUnicode\t1.0\nU+4E00\tkHanYu\t10001.010 10001.020\n"
              "U+4E00\tkHanyuPinlu\tyī(32)\nU+4E00\tkMandarin\tyī\n");
    // --verbose asks for the report of what was read.
    const ProcessResult r = run({"build", "--verbose", "-o", dir.file("o.bin"), a, b});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* part :
         {"warning: 1 line longer than 511 characters passed over: ", "a.txt line 3",
          "warning: 1 line(s) repeat what an earlier input gave for their code point, kept once: ",
          "b.txt line 1", "warning: no kTotalStrokes field in the input",
          "read Unicode 16.0.0:", "code points           2\n", "CID entries           2\n",
          "readings              2 (kHanyuPinlu 1, kJapaneseKun 0, kJapaneseOn 0, kMandarin 1)",
          "not kept in the binary database:\n",
          "(two of kRSUnicode, one of others): 1 on 1 code point (U+4E01 丁)\n",
          "(kRSUnicode 120'.0 reads as radical 120): 1 on 1 code point (U+4E01 丁)\n",
          "kHanYu positions after the first: 1 on 1 code point (U+4E00 一)\n",
          "kHanyuPinlu frequencies: 1 on 1 code point (U+4E00 一)\n",
          "(read as V): 1 on 1 code point (U+4E01 丁)\n",
          "note: fields that Unicode retired are absent, as in current data: kRSKangXi (retired "
          "in 15.1), kRSKanWa (retired in 13.0)"}) {
        EXPECT_TRUE(contains(r.err, part)) << part << "\n" << r.err;
    }
    // Absent fields that current data has are warnings; retired ones only a note.
    EXPECT_FALSE(contains(r.err, "no kRSZefra_Japan1_6 field")) << r.err;
    EXPECT_FALSE(contains(r.err, "warning: no kRSKangXi")) << r.err;
    // CID 1200 maps to U+4E01, so the kRSOther_Japan1_6 line was read as the Japan1-6 field.
    EXPECT_EQ(run({"cid", "--db", dir.file("o.bin"), "1200"}).out, "1200\tU+4E01\t丁\n");
}

TEST_F(CliProcess, HelpOffersZipInputOnlyWhenThisBuildReadsIt) {
#if defined(VARNOK_CLI_HAVE_LIBZIP)
    const bool readsZip = true;
#else
    const bool readsZip = false;
#endif
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"build", "--help"}}) {
        const ProcessResult r = run(args);
        // The help texts mention Unihan.zip exactly when this build reads zip archives.
        EXPECT_EQ(contains(r.out, "Unihan.zip"), readsZip) << args.back() << "\n" << r.out;
    }
}

// Windows editors may open a text file with a byte order mark.
TEST_F(CliProcess, ByteOrderMarkBeforeTheFirstDataLineIsSkipped) {
    TempDir dir;
    const std::string text = dir.file("bom.txt");
    // The three bytes before the first line are the UTF-8 byte order mark.
    writeFile(text, "\xEF\xBB\xBFU+4E00\tkRSUnicode\t1.0\nU+4E01\tkRSUnicode\t1.1\n");
    ProcessResult r = run({"info", "--db", text});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "code points           2\n")) << r.out;
    r = run({"build", "--listing", "-o", "-", text});
    EXPECT_EQ(r.status, 0) << r.err;
    // The listing spells code points in lower-case hexadecimal, as dump does.
    EXPECT_TRUE(contains(r.out, "U+4e00\tkRSUnicode\t1.0\n")) << r.out;
}

TEST_F(CliProcess, OutputOverAnInputIsRefusedAndTheInputKept) {
    TempDir dir;
    const std::string input = dir.file("v.txt");
    writeFile(input, readFile(kSample));
    // The same file is given under its plain path and again through "/./". Both must be recognized
    // as the input, which must stay unchanged.
    for (const std::string& output : {input, (dir.path() / "." / "v.txt").string()}) {
        const ProcessResult r = run({"build", "--listing", "-o", output, input});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, "is also an input")) << r.err;
        EXPECT_EQ(readFile(input), readFile(kSample));
    }
}

// The temporary folder as Windows gives it to a user whose name is in CJK
// characters, and an output named in them.
TEST_F(CliProcess, NoTemporaryFileOutlivesACommand) {
    TempDir temp;
    TempDir out;
    // The folder name holds a space and CJK characters.
    const std::string tempFolder = temp.folder("用户 字典");
    ScopedEnvironment tmpdir("TMPDIR", tempFolder);
    ScopedEnvironment tmp("TMP", tempFolder);
    ScopedEnvironment tempVariable("TEMP", tempFolder);
    EXPECT_EQ(run({"build", "-o", out.file("字典.bin"), kSample}).status, 0);
    EXPECT_EQ(run({"build", "--listing", "-o", "-", kSample}).status, 0);
    EXPECT_EQ(run({"dump", "--db", kSample}).status, 0);
    EXPECT_EQ(run({"info", "--db", kSample}).status, 0);
    // A build that fails on a missing input is held to the same rule.
    EXPECT_EQ(run({"build", "-o", out.file("字典.bin"), out.file("missing.txt")}).status, 2);
    // u8path reads the name as UTF-8 whatever the narrow encoding of the platform.
    EXPECT_TRUE(fs::is_empty(fs::u8path(tempFolder)));
    // Only the finished output remains, with no staging file beside it.
    EXPECT_EQ(out.entries(), std::vector<std::string>{"字典.bin"});
}

#if defined(VARNOK_CLI_HAVE_LIBZIP)
// Flipped bits in the compressed data of a member show as the archive's
// fault (CRC or inflate error), not as whatever odd line they produce.
TEST_F(CliProcess, DamagedZipIsReportedAsAnArchiveFault) {
    TempDir dir;
    const std::vector<std::string> pieces = splitByField(kSample, dir.path());
    const std::string zipPath = dir.file("Unihan.zip");
    zipFiles(pieces, zipPath);
    const std::string whole = readFile(zipPath);
    int archiveFaults = 0;
    int flips = 0;
    // Bits inside the first member's compressed data (behind its 30-byte
    // local header and its name).
    for (std::size_t at = 80; at < 400 && at < whole.size(); at += 11, ++flips) {
        std::string damaged = whole;
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (at % 8)));
        writeFile(dir.file("bad.zip"), damaged);
        const ProcessResult r = run({"build", "-o", dir.file("o.bin"), dir.file("bad.zip")});
        if (r.status == 0) {
            continue;  // a flip in a place nobody checks
        }
        EXPECT_EQ(r.status, 2);
        // A damaged member must never surface as a complaint about line order.
        EXPECT_FALSE(contains(r.err, "must ascend")) << at << ": " << r.err;
        archiveFaults += contains(r.err, "zip archive") ? 1 : 0;
    }
    // flips counts the runs that succeeded too. So with 30 flips, at least 16 must be reported as
    // faults of the zip archive.
    EXPECT_GT(archiveFaults, flips / 2);
}
#endif
