// The few services of the operating system that varnok-cli needs beyond the
// standard library. Each platform implements them in its own file, which
// CMake chooses (PlatformPosix.cpp with PlatformLinux.cpp or
// PlatformMacos.cpp, or PlatformWindows.cpp); Platform.cpp holds what they
// share.
#ifndef VARNOK_CLI_PLATFORM_H
#define VARNOK_CLI_PLATFORM_H

#include <cstdio>
#include <string>
#include <vector>

namespace varnok_cli {

// True when the stream is a terminal (build reports what it read there).
bool isTerminal(std::FILE* stream);

// Switches the stream to binary mode where text mode would translate line
// ends (a no-op on POSIX systems).
void setBinaryMode(std::FILE* stream);

// The command-line arguments after the program's name, in UTF-8. Windows
// hands argv over in the ANSI code page, which loses every character outside
// it, so there they come from the UTF-16 command line instead; a lone
// surrogate, which no UTF-8 text can hold, keeps its three-byte form there,
// so that the strict decoding rejects it like any other malformed argument.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Absolute path of the running executable, or "" when it cannot be found.
// argv0 is the fallback where the system offers no better source.
std::string executablePath(const char* argv0);

// The running executable's absolute path as the system tells it, or "".
std::string systemExecutablePath();

// On an interrupt, a termination request or a closed output pipe, removes
// every temporary file and then ends as the signal would have ended the
// process.
void removeTempFilesOnSignals();

// The handler that removeTempFilesOnSignals installs.
void removeTempFilesAndEnd(int signal);

}  // namespace varnok_cli

#endif  // VARNOK_CLI_PLATFORM_H
