// What only a POSIX shell shows of varnok-cli: a full output device, a
// pipe closed early, and signals. None of them may leave a temporary file.
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace varnok_testing;

namespace {

const std::string kTool = VARNOK_CLI_EXECUTABLE;
const std::string kSample = VARNOK_SAMPLE_FILE;

ProcessResult shell(const std::string& command) {
    return runProgram("/bin/sh", {"-c", command});
}

struct FullCase {
    const char* description;
    std::string args;
};

void PrintTo(const FullCase& c, std::ostream* os) {
    *os << c.description;
}

const FullCase kFullCases[] = {
    {"query", "query 一"},
    {"query --json", "query --json 一"},
    {"info", "info"},
    {"cid", "cid 1200"},
    {"dump", "dump --db " + kSample},
    {"find", "find --radical 1"},
    {"export", "export U+4E00..U+4E0F"},
    {"help", "--help"},
    {"build to standard output", "build --listing -o - " + kSample},
};

class CliFullOutput : public testing::TestWithParam<FullCase> {};

TEST_P(CliFullOutput, IsAFailureWithAMessage) {
    const ProcessResult r = shell("'" + kTool + "' " + GetParam().args + " >/dev/full");
    EXPECT_EQ(r.status, 2) << r.err;
    if (std::string(GetParam().description) != "help") {
        EXPECT_TRUE(contains(r.err, "cannot write to standard output")) << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CliFullOutput, testing::ValuesIn(kFullCases), DescriptionName());

struct EndCase {
    const char* description;
    std::string command;  // run with TMPDIR and the current folder set to temporary folders
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.description;
}

const EndCase kEndCases[] = {
    {"dump into a pipe closed early", "'" + kTool + "' dump | head -3"},
    {"build to a pipe closed early",
     "'" + kTool + "' build -o - '" + VARNOK_DEFAULT_SOURCE_TXT + "' | head -c 10"},
    {"build interrupted while it reads",
     "mkfifo in.txt; (printf 'U+4E00\\tkRSUnicode\\t1.0\\n'; sleep 3) > in.txt &"
     "'" +
         kTool +
         "' build -o out.bin in.txt & tool=$!; sleep 1; kill -INT $tool; wait $tool;"
         "rm in.txt; exit 0"},
    {"build terminated while it reads",
     "mkfifo in.txt; (printf 'U+4E00\\tkRSUnicode\\t1.0\\n'; sleep 3) > in.txt &"
     "'" +
         kTool +
         "' build -o out.bin in.txt & tool=$!; sleep 1; kill -TERM $tool; wait $tool;"
         "rm in.txt; exit 0"},
    {"build failing on unordered input",
     "printf 'U+2\\tkRSUnicode\\t1.0\\nU+1\\tkRSUnicode\\t1.0\\n' > in.txt;"
     "'" +
         kTool + "' build -o out.bin in.txt; rm in.txt; exit 0"},
};

class CliEnds : public testing::TestWithParam<EndCase> {};

TEST_P(CliEnds, LeaveNoFileBehind) {
    TempDir temp;
    TempDir work;
    const ProcessResult r =
        shell("cd '" + work.path().string() + "' && TMPDIR='" + temp.path().string() +
              "' && export TMPDIR && " + GetParam().command);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(temp.entries(), std::vector<std::string>{});
    EXPECT_EQ(work.entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, CliEnds, testing::ValuesIn(kEndCases), DescriptionName());

TEST(CliDevices, AnEndlessDeviceIsNoDatabase) {
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        const ProcessResult r = runProgram(kTool, {"info", "--db", device});
        EXPECT_EQ(r.status, 2) << device;
        EXPECT_TRUE(contains(r.err, "not a varnok database or Unihan text")) << r.err;
    }
}

}  // namespace
