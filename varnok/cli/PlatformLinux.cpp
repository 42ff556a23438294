// The executable's location on Linux, from the proc file system.
#include <filesystem>
#include <system_error>

#include "Platform.h"

namespace varnok_cli {

std::string systemExecutablePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

}  // namespace varnok_cli
