// The commands of varnok-cli.
#ifndef VARNOK_CLI_COMMANDS_H
#define VARNOK_CLI_COMMANDS_H

#include <string>

#include "CommandLine.h"

namespace varnok_cli {

// The bundled database for an executable at exePath: it is installed (and
// placed in the build tree) under the data directory, at the same place
// relative to the executable's directory.
std::string bundledDatabasePath(const std::string& exePath);

// The database a command reads: --db, else $VARNOK_DB when set and not
// empty, else the bundled one.
std::string chosenDatabasePath(const CommandLine& line, const std::string& exePath);

// Runs an accepted command line; messages go to standard error prefixed
// with "varnok-cli: ". Throws ToolingError for the caller to report.
int runCommand(const CommandLine& line, const std::string& exePath);

// The exit status of each kind of failure: the one place that maps them.
int exitStatusFor(varnok_tooling::ErrorKind kind);

// Reports a failure of command (and, for a malformed argument, where its
// help is) and returns the exit status of its kind.
int reportFailure(const varnok_tooling::ToolingError& error, Command command);

// "Try 'varnok-cli query --help'." for command (the tool's own help for
// Command::kNone).
void reportHelpHint(Command command);

// build: merges and imports the inputs and writes the database.
int runBuild(const CommandLine& line);

// Thrown when the reader of standard output has gone (a pipe closed early):
// no failure, but nothing is left to do. Apart from the tool's errors, so
// that no handler on the way reports it.
struct OutputClosed {};

// Writes text to standard output; throws FileError when it cannot, and
// OutputClosed.
void writeOut(const std::string& text);
// Copies a file to standard output, byte for byte; throws FileError.
void copyToStdout(const std::string& path);
// Flushes standard output; throws FileError when the output failed.
void finishOut();

// Prints "varnok-cli: " and message to standard error.
void reportError(const std::string& message);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_COMMANDS_H
