// The subcommands of varnok-cli.
#ifndef VARNOK_CLI_COMMANDS_H
#define VARNOK_CLI_COMMANDS_H

#include <string>

#include "CommandLine.h"

namespace varnok_cli {

// Exit statuses, as grep has them: a missing answer is not a failure.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitNoData = 1,   // a character or CID has no data
    kExitFailure = 2,  // a usage error, or a file that cannot be read or written
};

// Runs an accepted command line; messages go to standard error prefixed
// with "varnok-cli: ". exePath locates the bundled database.
int runCommand(const CommandLine& line, const std::string& exePath);

// Prints "varnok-cli: " and message to standard error.
void reportError(const std::string& message);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_COMMANDS_H
