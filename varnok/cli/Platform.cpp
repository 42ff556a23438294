// What the platforms share: the executable's location when the system
// cannot tell it, and the end of the process on a signal.
#include "Platform.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "TempFiles.h"

namespace varnok_cli {

namespace fs = std::filesystem;

std::string executablePath(const char* argv0) {
    const std::string fromSystem = systemExecutablePath();
    if (!fromSystem.empty()) {
        return fromSystem;
    }
    // Fallback: argv[0] is trustworthy only when it holds a directory part.
    if (argv0 != nullptr && std::strpbrk(argv0, "/\\") != nullptr) {
        std::error_code ec;
        const fs::path resolved = fs::canonical(fs::u8path(argv0), ec);
        if (!ec) {
            return resolved.u8string();
        }
    }
    return "";
}

void removeTempFilesAndEnd(int signal) {
    varnok_tooling::removeTempFilesNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace varnok_cli
