// The command line of varnok-cli, read with CLI11: the commands, their
// options and operands, and the help texts.
#ifndef VARNOK_CLI_COMMANDLINE_H
#define VARNOK_CLI_COMMANDLINE_H

#include <optional>
#include <string>
#include <vector>

#include "VarnokTooling.h"

namespace varnok_cli {

enum class Command { kNone, kBuild, kQuery, kCid, kInfo, kDump, kFind, kExport };

struct CommandLine {
    Command command = Command::kNone;
    std::optional<std::string> db;  // --db FILE
    bool json = false;              // --json
    // build
    std::optional<std::string> output;
    bool listing = false;
    bool verbose = false;
    // build inputs; query, cid and export operands
    std::vector<std::string> operands;
    // find; --radical (a number or a character), --source and --list are
    // given here as typed and set in find once parsed
    varnok_tooling::FindQuery find;
    std::optional<std::string> radical;
    std::optional<std::string> sourceName;
    std::optional<std::string> listName;
    // export
    std::string format = "json";
};

// Exit statuses, as grep has them: a missing answer is not a failure.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitNoData = 1,   // a character or CID has no data
    kExitFailure = 2,  // a usage error, or a file that cannot be read or written
    // The reader of standard output went away (a pipe closed early): where no
    // signal ends the process for it, the status a POSIX shell shows for
    // SIGPIPE, 128 + 13.
    kExitOutputClosed = 141,
};

// What parsing decided: run the command, or end now with a status (help,
// version and usage errors are then already printed).
struct ParseOutcome {
    std::optional<int> exitNow;
    CommandLine line;
};

// The command's name as typed ("query"), "" for Command::kNone.
std::string commandName(Command command);

// Parses the arguments after the program's name. defaultDb is shown as the
// default of --db.
ParseOutcome parseCommandLine(const std::vector<std::string>& args, const std::string& defaultDb);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_COMMANDLINE_H
