// Terminal detection, the command line and signals on POSIX systems.
#include <unistd.h>

#include <csignal>

#include "Platform.h"

namespace varnok_cli {

bool isTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

void setBinaryMode(std::FILE* stream) {
    (void)stream;  // POSIX streams never translate line ends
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
