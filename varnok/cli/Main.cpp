// varnok-cli: command-line access to a varnok database.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "Platform.h"

using namespace varnok_cli;

// Signal handlers go in first, so temporary files are removed on any later interrupt; the streams
// are set up before any write.
int main(int argc, char** argv) {
    removeTempFilesOnSignals();
    setUpStandardStreams();
    // Stays kNone when anything before parsing returns throws, so reportFailure then gets no
    // command.
    Command command = Command::kNone;
    try {
        const std::vector<std::string> args = commandLineArguments(argc, argv);
        const std::string exePath = executablePath(argc > 0 ? argv[0] : nullptr);
        const ParseOutcome parsed = parseCommandLine(args, bundledDatabasePath(exePath));
        command = parsed.line.command;
        if (parsed.exitNow) {
            finishOut();
            return *parsed.exitNow;
        }
        return runCommand(parsed.line, exePath);
    } catch (const OutputClosed&) {
        // A closed output exits with its own code and no message; the handlers below report and
        // fall through to kExitFailure.
        return kExitOutputClosed;
    } catch (const std::bad_alloc&) {
        reportError("out of memory");
    } catch (const varnok_tooling::ToolingError& e) {
        return reportFailure(e, command);
    } catch (const std::exception& e) {
        reportError(e.what());
    }
    return kExitFailure;
}
