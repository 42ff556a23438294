// The executable's location on macOS, from the dynamic loader.
#include <mach-o/dyld.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "Platform.h"

namespace varnok_cli {

std::string systemExecutablePath() {
    char buffer[4096];
    std::uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) != 0) {
        return "";
    }
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(buffer, ec);
    return ec ? std::string() : resolved.string();
}

}  // namespace varnok_cli
