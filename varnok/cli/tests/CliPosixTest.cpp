// What only a POSIX shell shows of varnok-cli: a full output device, a
// pipe closed early, signals, and outputs that are devices, FIFOs, links
// or neither. None of them may leave a temporary file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "TestSupport.h"

using namespace varnok_testing;

namespace {

// These strings must stay above the tables that concatenate them. The file's statics are
// initialized in order, and the rows read these strings during that initialization.
const std::string kTool = VARNOK_CLI_EXECUTABLE;
const std::string kSample = VARNOK_SAMPLE_FILE;

// Goes through /bin/sh so that redirections, pipes, background jobs, mkfifo and kill behave as in
// a shell. The status returned is the shell's.
ProcessResult shell(const std::string& command) {
    return runProgram("/bin/sh", {"-c", command});
}

struct FullCase {
    const char* description;
    std::string args;
};

// Lets gtest print a row's description instead of its bytes when a parameterized case fails.
void PrintTo(const FullCase& c, std::ostream* os) {
    *os << c.description;
}

// Each row's standard output is /dev/full, where every write fails for lack of space. Every
// command must then exit with status 2.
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
    // The row's args are pasted unquoted after the quoted tool path, so the shell splits them into
    // separate words.
    const ProcessResult r = shell("'" + kTool + "' " + GetParam().args + " >/dev/full");
    EXPECT_EQ(r.status, 2) << r.err;
    // The help row is held only to the status; its stderr text is not checked.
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

// Every command ends with status 0 of its own (an explicit exit 0, or a last command that
// succeeds), so the test judges only what the folders hold afterwards. In the FIFO rows, the
// writer keeps in.txt open for three seconds after one line. The tool is thus still waiting on
// input when the signal comes after one second. Under KILL the tool gets no chance to clean up, so
// that row passes only if nothing was created before the signal. In the stale-partial row,
// .out.bin.partial already exists, so the build must remove or replace it.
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
    {"build killed while it reads",
     "mkfifo in.txt; (printf 'U+4E00\\tkRSUnicode\\t1.0\\n'; sleep 3) > in.txt &"
     "'" +
         kTool +
         "' build -o out.bin in.txt & tool=$!; sleep 1; kill -KILL $tool; wait $tool;"
         "rm in.txt; exit 0"},
    {"build after one killed while it wrote its output", "printf partial > .out.bin.partial && '" +
                                                             kTool + "' build -o out.bin '" +
                                                             kSample + "' && rm out.bin"},
    {"build failing on unordered input",
     "printf 'U+2\\tkRSUnicode\\t1.0\\nU+1\\tkRSUnicode\\t1.0\\n' > in.txt;"
     "'" +
         kTool + "' build -o out.bin in.txt; rm in.txt; exit 0"},
};

class CliEnds : public testing::TestWithParam<EndCase> {};

// Temporary files and files staged beside the output land in different folders, and both must end
// empty.
TEST_P(CliEnds, LeaveNoFileBehind) {
    TempDir temp;
    TempDir work;
    const ProcessResult r =
        shell("cd '" + work.path().string() + "' && TMPDIR='" + temp.path().string() +
              "' && export TMPDIR && " + GetParam().command);
    // This is the status of the shell command, which each row forces to 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(temp.entries(), std::vector<std::string>{});
    EXPECT_EQ(work.entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, CliEnds, testing::ValuesIn(kEndCases), DescriptionName());

struct TargetCase {
    const char* description;
    // mknod and chown need root, so such rows are skipped for other users.
    bool needsRoot;      // mknod and chown
    std::string script;  // run in a scratch folder holding ref, the expected output
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.description;
}

// Every script builds the sample into what it names, then checks what
// became of it with test(1); the script's status is the outcome.
const std::string kBuild = "'" + kTool + "' build -o ";
// Each build's stderr is discarded, so the script's status rests on test(1) and cmp alone.
const std::string kInput = " '" + kSample + "' 2>/dev/null";

// In the umask row, the expected 640 is 666 with the umask's 027 cleared. The link rows check that
// x is still a link and that the file it resolves to holds the output. In the chain row, d/rel is
// resolved relative to d, not to the working folder.
const TargetCase kTargetCases[] = {
    {"character device written in place", true,
     "mknod x c 1 3 && " + kBuild + "x" + kInput + " && test -c x"},
    {"full device refused in place", true,
     "mknod x c 1 7 && { " + kBuild + "x" + kInput + "; test $? -eq 2; } && test -c x"},
    {"FIFO written in place", false,
     "mkfifo x && { cat x > got & } && " + kBuild + "x" + kInput +
         " && wait && test -p x && "
         "cmp got ref"},
    {"link followed and kept", false,
     "echo old > real && ln -s real x && " + kBuild + "x" + kInput +
         " && test -L x && cmp real ref"},
    {"chain of links, one relative to its folder", false,
     "mkdir d && echo old > d/real && ln -s real d/rel && ln -s d/rel x && " + kBuild + "x" +
         kInput + " && test -L x && test -L d/rel && cmp d/real ref"},
    {"dangling link makes the file it names", false,
     "ln -s made x && " + kBuild + "x" + kInput + " && test -L x && cmp made ref"},
    {"existing file keeps its mode", false,
     "echo old > x && chmod 600 x && " + kBuild + "x" + kInput +
         " && test \"$(stat -c %a x)\" = 600 && cmp x ref"},
    {"existing file keeps its owner", true,
     "echo old > x && chown 12345:54321 x && " + kBuild + "x" + kInput +
         " && test \"$(stat -c %u:%g x)\" = 12345:54321"},
    {"new file gets the mode the umask leaves", false,
     "umask 027 && " + kBuild + "x" + kInput + " && test \"$(stat -c %a x)\" = 640"},
    {"folder refused", false,
     "mkdir x && { " + kBuild + "x" + kInput + "; test $? -eq 2; } && test -d x"},
    {"socket refused", false,
     "python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('x')\" && { " + kBuild + "x" +
         kInput + "; test $? -eq 2; } && test -S x"},
};

class CliTargets : public testing::TestWithParam<TargetCase> {};

TEST_P(CliTargets, KeepWhatTheOutputPathNames) {
    // Root-only rows are skipped unless the effective user id is 0.
    if (GetParam().needsRoot && geteuid() != 0) {
        GTEST_SKIP() << "needs root";
    }
    TempDir work;
    // ref is built first in the same folder with the same command, so the scripts can cmp against
    // it. The script runs in a subshell after that build succeeds.
    const ProcessResult r = shell("cd '" + work.path().string() + "' && " + kBuild + "ref" +
                                  kInput + " && (" + GetParam().script + ")");
    EXPECT_EQ(r.status, 0) << r.err;
    // Nothing staged beside the target survives.
    for (const std::string& name : work.entries()) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CliTargets, testing::ValuesIn(kTargetCases), DescriptionName());

TEST(CliDevices, AnEndlessDeviceIsNoDatabase) {
    // Neither device ever ends. Each must still be refused with status 2 and the "not a varnok
    // database" message.
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        const ProcessResult r = runProgram(kTool, {"info", "--db", device});
        EXPECT_EQ(r.status, 2) << device;
        EXPECT_TRUE(contains(r.err, "not a varnok database or Unihan text")) << r.err;
    }
}

}  // namespace
