// What every platform's temporary files share: the registry through which
// a signal handler removes those still present, named temporary files, and
// the names and messages of the safe writer.
#include "TempFiles.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "TempFilesShared.h"
#include "ToolingErrors.h"

namespace varnok_tooling {

namespace fs = std::filesystem;

namespace {

// Fixed storage, so that a signal handler reads it without allocating or
// locking. A file that finds no free slot is still removed by its owner.
constexpr std::size_t kSlots = 16;
constexpr std::size_t kLongestPath = 4096;
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};  // path holds a file to remove
    char path[kLongestPath] = {};
};
std::array<Slot, kSlots> gSlots;

std::uint64_t randomName() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }();
    return generator();
}

}  // namespace

int registerRemoval(const std::string& path) {
    if (path.size() >= kLongestPath) {
        return -1;
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (!gSlots[i].claimed.exchange(true)) {
            std::memcpy(gSlots[i].path, path.c_str(), path.size() + 1);
            gSlots[i].ready.store(true);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void forgetRemoval(int slot) {
    if (slot >= 0) {
        gSlots[static_cast<std::size_t>(slot)].ready.store(false);
        gSlots[static_cast<std::size_t>(slot)].claimed.store(false);
    }
}

void removeTempFilesNow() noexcept {
    for (Slot& slot : gSlots) {
        if (slot.ready.load()) {
            std::remove(slot.path);
        }
    }
}

std::string createNamedTempFile(const char* suffix) {
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    const fs::path folder = ec ? fs::path(".") : dir;
    int lastError = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "varnok-%016llx%s",
                      static_cast<unsigned long long>(randomName()), suffix);
        const std::string candidate = (folder / name).u8string();
        // "x": fail if the name exists, so an existing file or link is never opened.
        std::FILE* file = std::fopen(candidate.c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            return candidate;
        }
        lastError = errno;
        if (lastError != EEXIST) {
            break;
        }
    }
    throw FileError("cannot create a temporary file in " + folder.u8string() + ": " +
                    std::strerror(lastError));
}

std::string existingFolderOf(const std::string& target) {
    fs::path folder = fs::u8path(target).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        cannotWrite(target, "the folder " + folder.u8string() +
                                (fs::exists(folder, ec) ? " is not a folder" : " does not exist"));
    }
    return folder.u8string();
}

void cannotWrite(const std::string& target, const std::string& why) {
    throw FileError("cannot write " + target + ": " + why);
}

std::string partialOutputName(const std::string& target) {
    const fs::path path = fs::u8path(target);
    return (path.parent_path() / fs::u8path("." + path.filename().u8string() + ".partial"))
        .u8string();
}

}  // namespace varnok_tooling
