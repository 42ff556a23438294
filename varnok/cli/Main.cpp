// varnok-cli: command-line access to a varnok database.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "Database.h"
#include "Platform.h"
#include "UnihanMerge.h"

using namespace varnok_cli;

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args = commandLineArguments(argc, argv);
        const std::string exePath = executablePath(argc > 0 ? argv[0] : nullptr);
        const CommandLine line = parseCommandLine(args);

        if (line.help || line.command == Command::kHelp) {
            const Command topic = line.command == Command::kHelp ? line.helpTopic : line.command;
            std::fputs(helpText(topic, defaultDatabasePath(exePath)).c_str(), stdout);
            return kExitSuccess;
        }
        if (line.command == Command::kVersion) {
            std::printf("varnok-cli %s%s\n", VARNOK_CLI_VERSION,
                        zipSupported() ? "" : " (without zip support)");
            return kExitSuccess;
        }
        if (!line.error.empty()) {
            reportError(line.error);
            const char* name = commandName(line.command);
            std::fprintf(stderr, "Try 'varnok-cli %s%s--help'.\n", name, *name ? " " : "");
            return kExitFailure;
        }
        return runCommand(line, exePath);
    } catch (const std::bad_alloc&) {
        reportError("out of memory");
    } catch (const std::exception& e) {
        reportError(e.what());
    }
    return kExitFailure;
}
