// The command line of varnok-cli: subcommands, their options and operands.
// Parsing only checks and converts what the user typed; it opens no file.
#ifndef VARNOK_CLI_COMMANDLINE_H
#define VARNOK_CLI_COMMANDLINE_H

#include <optional>
#include <string>
#include <vector>

namespace varnok_cli {

enum class Command { kNone, kHelp, kVersion, kBuild, kQuery, kCid, kInfo, kDump };

// One operand of query: a code point, or "read characters from standard
// input here" (the operand "-", or no operand at all).
struct QueryTarget {
    bool fromStdin = false;
    char32_t codePoint = 0;
    bool operator==(const QueryTarget& other) const {
        return fromStdin == other.fromStdin && codePoint == other.codePoint;
    }
};

struct CommandLine {
    Command command = Command::kNone;
    // --help was given: show the help of command (the tool's for kNone).
    bool help = false;
    // The command whose help "help COMMAND" asks for.
    Command helpTopic = Command::kNone;
    std::optional<std::string> db;      // --db FILE; unset: the bundled database
    bool json = false;                  // query --json
    std::optional<std::string> output;  // build -o FILE
    bool listing = false;               // build --listing
    std::vector<std::string> inputs;    // build INPUT...
    std::vector<QueryTarget> targets;   // query CHAR|U+XXXX...
    std::vector<unsigned> cids;         // cid CID...
    // A usage error in the words shown to the user; empty when the command
    // line was accepted.
    std::string error;
};

// Parses the arguments that follow the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// Splits text (an operand, or a token read from standard input) into the
// code points it names: U+XXXX names one, any other text names each of its
// characters. Returns an error message, or an empty string on success.
std::string codePointsOf(const std::string& text, std::vector<char32_t>& out);

// The command's name as typed ("query"), or "" for kNone.
const char* commandName(Command command);

// Help text of a command, or of the whole tool for kNone. defaultDb is shown
// as the default of --db.
std::string helpText(Command command, const std::string& defaultDb);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_COMMANDLINE_H
