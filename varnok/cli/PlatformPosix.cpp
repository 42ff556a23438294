// Terminal detection, the command line and signals on POSIX systems.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "Platform.h"

namespace varnok_cli {

bool isTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

void setBinaryMode(std::FILE* stream) {
    (void)stream;  // POSIX streams never translate line ends
}

void setUpStandardStreams() {
    // The C library's own buffering suits every target here.
}

bool writeToStream(std::FILE* stream, const char* data, std::size_t size) {
    return std::fwrite(data, 1, size, stream) == size;
}

bool flushStream(std::FILE* stream) {
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

bool outputReaderGone() {
    // Where SIGPIPE is blocked, the write reports the closed pipe instead.
    return errno == EPIPE;
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void removeTempFilesOnSignals() {
    std::signal(SIGINT, removeTempFilesAndEnd);
    std::signal(SIGTERM, removeTempFilesAndEnd);
    std::signal(SIGPIPE, removeTempFilesAndEnd);
    std::signal(SIGHUP, removeTempFilesAndEnd);
}

}  // namespace varnok_cli
