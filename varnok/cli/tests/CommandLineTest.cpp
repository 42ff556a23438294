// Parsing of varnok-cli's command line: which lines are accepted, what they
// hold, and the message of each rejected one.
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "TestNames.h"

using namespace varnok_cli;

namespace {

// One table row: the argument list handed to parseCommandLine, the command the parser must report,
// and a substring its error must contain. The command is checked even on rejected lines, so the
// parser must record the command it reached before failing.
struct AcceptanceCase {
    const char* description;
    std::vector<std::string> args;
    Command command;
    const char* errorPart;  // "" when the line must be accepted
};

// googletest calls this to print a parameter, so a failing row is shown by its description rather
// than as raw bytes of its fields.
void PrintTo(const AcceptanceCase& c, std::ostream* os) {
    *os << c.description;
}

// Error parts are matched as substrings, so short parts such as "malformed code point" or
// "argument 2: malformed" pin only the start of a longer message. The rows also fix precedence:
// help anywhere beats a bad operand, and "--help" or "-h" alone is accepted with kNone.
const AcceptanceCase kAcceptanceCases[] = {
    {"nothing at all", {}, Command::kNone, "no command given"},
    {"tool help", {"--help"}, Command::kNone, ""},
    {"tool help, short", {"-h"}, Command::kNone, ""},
    {"version", {"--version"}, Command::kVersion, ""},
    {"unknown command", {"frobnicate"}, Command::kNone, "unknown command 'frobnicate'"},
    {"query without operands reads stdin", {"query"}, Command::kQuery, ""},
    {"query with a character and a code point", {"query", "一", "U+8FBB"}, Command::kQuery, ""},
    {"query with a malformed code point",
     {"query", "U+12G"},
     Command::kQuery,
     "argument 1: malformed code point 'U+12G'"},
    {"query with a code point beyond U+10FFFF",
     {"query", "U+110000"},
     Command::kQuery,
     "malformed code point"},
    {"query with a bare U+", {"query", "a", "U+"}, Command::kQuery, "argument 2: malformed"},
    {"query with non-UTF-8 bytes",
     {"query", "\xE4\xB8"},
     Command::kQuery,
     "not valid UTF-8 (byte 0xE4 at offset 0)"},
    {"query with an empty argument", {"query", ""}, Command::kQuery, "empty argument"},
    {"query --json", {"query", "--json", "一"}, Command::kQuery, ""},
    {"--json belongs to query only",
     {"cid", "--json", "1200"},
     Command::kCid,
     "cid: unknown option '--json'"},
    {"unknown option", {"query", "--frob"}, Command::kQuery, "query: unknown option '--frob'"},
    {"--db without its value", {"query", "--db"}, Command::kQuery, "option '--db' needs a value"},
    {"--db= with an empty value",
     {"query", "--db=", "一"},
     Command::kQuery,
     "option '--db' needs a value"},
    {"a flag given a value",
     {"query", "--json=yes"},
     Command::kQuery,
     "option '--json' takes no value"},
    {"--db before the command", {"--db", "x.bin", "info"}, Command::kInfo, ""},
    {"--db after the command", {"info", "--db=x.bin"}, Command::kInfo, ""},
    {"build needs an input", {"build", "-o", "out.bin"}, Command::kBuild, "no input file given"},
    {"build with -o attached", {"build", "-oout.bin", "Unihan.zip"}, Command::kBuild, ""},
    {"--db is not a build option",
     {"build", "--db", "x", "in.txt"},
     Command::kBuild,
     "build: unknown option '--db'"},
    {"-o is not a query option",
     {"query", "-o", "x"},
     Command::kQuery,
     "query: unknown option '-o'"},
    {"cid needs a CID", {"cid"}, Command::kCid, "no CID given"},
    {"cid with a CID beyond 16 bits", {"cid", "65536"}, Command::kCid, "malformed CID '65536'"},
    {"cid with a negative CID", {"cid", "--", "-5"}, Command::kCid, "malformed CID '-5'"},
    {"cid with a sign", {"cid", "+5"}, Command::kCid, "malformed CID '+5'"},
    {"info takes no operand",
     {"info", "extra"},
     Command::kInfo,
     "info: unexpected argument 'extra'"},
    {"dump takes no operand", {"dump", "x"}, Command::kDump, "dump: unexpected argument 'x'"},
    {"help wins over a bad operand", {"cid", "x", "--help"}, Command::kCid, ""},
    {"help command with a topic", {"help", "build"}, Command::kHelp, ""},
    {"help command with an unknown topic",
     {"help", "nope"},
     Command::kHelp,
     "help: unknown command 'nope'"},
    {"--version after a command is no option of it",
     {"info", "--version"},
     Command::kInfo,
     "info: unknown option '--version'"},
    {"-- before any command", {"--", "query"}, Command::kNone, "no command given before '--'"},
};

class CommandLineAcceptance : public testing::TestWithParam<AcceptanceCase> {};

// Every row runs through this one body; the row's description is streamed after each expectation
// to name the failing case.
TEST_P(CommandLineAcceptance, AcceptsOrRejectsWithMessage) {
    const AcceptanceCase& c = GetParam();
    const CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.command, c.command) << c.description;
    // An empty errorPart demands an exactly empty error, because find of "" would match any
    // message at position 0.
    if (*c.errorPart == '\0') {
        EXPECT_EQ(line.error, "") << c.description;
    } else {
        // On failure the actual error is printed in quotes, so the expected substring can be
        // compared with the real message.
        EXPECT_NE(line.error.find(c.errorPart), std::string::npos)
            << c.description << ": got '" << line.error << "'";
    }
}

// The fourth argument is the name generator googletest uses to name each row's test.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineAcceptance, testing::ValuesIn(kAcceptanceCases),
                         DescriptionName());

}  // namespace

// One operand may yield several code points ("一二" gives two). "-" becomes a standard-input target
// with code point 0. The "u+" prefix and hex digits are accepted in lower case.
TEST(CommandLine, QueryOperandsBecomeCodePointsInOrder) {
    const CommandLine line = parseCommandLine({"query", "一二", "U+8fbb", "-", "u+20000"});
    ASSERT_EQ(line.error, "");
    // QueryTarget's first field is the standard-input flag and its second is the code point, in
    // the order the operands were given.
    const std::vector<QueryTarget> expected = {
        {false, 0x4E00}, {false, 0x4E8C}, {false, 0x8FBB}, {true, 0}, {false, 0x20000}};
    EXPECT_EQ(line.targets, expected);
}

// With no operands the parser adds exactly one standard-input target; --json only sets the flag
// and adds no target.
TEST(CommandLine, QueryWithoutOperandsReadsStandardInputOnce) {
    const CommandLine line = parseCommandLine({"query", "--json"});
    ASSERT_EQ(line.error, "");
    EXPECT_TRUE(line.json);
    ASSERT_EQ(line.targets.size(), 1u);
    EXPECT_TRUE(line.targets[0].fromStdin);
}

TEST(CommandLine, DoubleDashMakesOptionLikeWordsOperands) {
    // "--json" after "--" is a query for the characters '-', '-', 'j'...
    const CommandLine line = parseCommandLine({"query", "--", "--j"});
    ASSERT_EQ(line.error, "");
    EXPECT_FALSE(line.json);
    // Each of the three characters in "--j" is one code point, so three targets result and the
    // json flag stays false.
    EXPECT_EQ(line.targets.size(), 3u);
}

TEST(CommandLine, OptionValuesAreKept) {
    // Shows the flag --listing, the attached "--output=" form, and several positional inputs kept
    // in order.
    const CommandLine build = parseCommandLine({"build", "--listing", "--output=l.txt", "a", "b"});
    ASSERT_EQ(build.error, "");
    EXPECT_TRUE(build.listing);
    EXPECT_EQ(build.output, "l.txt");
    EXPECT_EQ(build.inputs, (std::vector<std::string>{"a", "b"}));

    // A --db given before the command still applies. CIDs are read as decimal, and 0 is a valid
    // CID.
    const CommandLine cid = parseCommandLine({"--db", "g.bin", "cid", "656", "1124", "0"});
    ASSERT_EQ(cid.error, "");
    EXPECT_EQ(cid.db, "g.bin");
    EXPECT_EQ(cid.cids, (std::vector<unsigned>{656, 1124, 0}));

    // The later --db wins, as with most tools.
    EXPECT_EQ(parseCommandLine({"--db", "a", "info", "--db", "b"}).db, "b");
}

// The help command stores its topic in helpTopic. helpText is checked separately: the text for a
// command holds its usage line, and the text for kNone holds the second argument verbatim.
TEST(CommandLine, HelpNamesTheCommand) {
    const CommandLine line = parseCommandLine({"help", "query"});
    EXPECT_EQ(line.helpTopic, Command::kQuery);
    EXPECT_NE(helpText(Command::kQuery, "S").find("Usage: varnok-cli query"), std::string::npos);
    EXPECT_NE(helpText(Command::kNone, "/x/sample.txt").find("/x/sample.txt"), std::string::npos);
}
