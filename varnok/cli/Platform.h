// The few services of the operating system that varnok-cli needs beyond the
// standard library. Each platform implements them in its own file, which
// CMake chooses (PlatformPosix.cpp with PlatformLinux.cpp or
// PlatformMacos.cpp, or PlatformWindows.cpp); Platform.cpp holds what they
// share.
#ifndef VARNOK_CLI_PLATFORM_H
#define VARNOK_CLI_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace varnok_cli {

// True when the stream is a terminal (build reports what it read there). On
// Windows only a console is one, not another character device such as NUL.
bool isTerminal(std::FILE* stream);

// Prepares standard output and standard error for writeToStream; call it
// before anything is written. On Windows a console then gets the text
// through its UTF-16 interface, since its code page would garble whatever
// is not ASCII, and any other standard output is fully buffered, since the
// C runtime writes to a character device such as NUL a few bytes at a time.
void setUpStandardStreams();

// Writes UTF-8 text, or bytes after setBinaryMode, to stdout or stderr;
// false, with errno set, when the write failed.
bool writeToStream(std::FILE* stream, const char* data, std::size_t size);

// Writes out what the stream holds back; false, with errno set, when that
// failed.
bool flushStream(std::FILE* stream);

// Right after a failed write: true when it failed because the reader of the
// output has gone (a pipe closed early). On POSIX systems the signal for it
// usually ends the process before the write returns.
bool outputReaderGone();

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
