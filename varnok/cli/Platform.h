// The few services of the operating system that varnok-cli needs beyond the
// standard library. Everything platform-specific stays in Platform.cpp.
#ifndef VARNOK_CLI_PLATFORM_H
#define VARNOK_CLI_PLATFORM_H

#include <cstdio>
#include <string>
#include <vector>

namespace varnok_cli {

// True when the stream is a terminal (progress is shown only there).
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

// A new, empty file of a unique name in the system's temporary directory,
// removed when the object is destroyed. The file is created exclusively, so
// no other process's file is ever truncated or followed through a link.
class TempFile {
  public:
    // Throws std::runtime_error when no file can be created.
    explicit TempFile(const char* suffix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // The path as the library's char* parameters want it.
    char* mutablePath() { return &path_[0]; }

  private:
    std::string path_;
};

}  // namespace varnok_cli

#endif  // VARNOK_CLI_PLATFORM_H
