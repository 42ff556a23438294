// Temporary files, and the registry through which a signal handler removes
// those still present.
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

#include "VarnokTooling.h"

namespace varnok_tooling {

// Paths are UTF-8; std::filesystem takes them through u8path, since it reads
// a plain narrow string in the system's narrow encoding (on Windows not UTF-8).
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

int registerPath(const std::string& path) {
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

void unregisterPath(int slot) {
    if (slot >= 0) {
        gSlots[static_cast<std::size_t>(slot)].ready.store(false);
        gSlots[static_cast<std::size_t>(slot)].claimed.store(false);
    }
}

std::uint64_t randomName() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }();
    return generator();
}

}  // namespace

void removeTempFilesNow() noexcept {
    for (Slot& slot : gSlots) {
        if (slot.ready.load()) {
            std::remove(slot.path);
        }
    }
}

int TempFile::create(const std::string& folder, const std::string& stem, const char* suffix) {
    int lastError = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "%016llx%s", static_cast<unsigned long long>(randomName()),
                      suffix);
        const std::string candidate = (fs::u8path(folder) / fs::u8path(stem + name)).u8string();
        // "x": fail if the name exists, so an existing file or link is never opened.
        std::FILE* file = std::fopen(candidate.c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            path_ = candidate;
            slot_ = registerPath(path_);
            return 0;
        }
        lastError = errno;
        if (lastError != EEXIST) {
            break;
        }
    }
    return lastError;
}

TempFile::TempFile(const char* suffix) {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    const std::string folder = ec ? "." : dir.u8string();
    if (const int error = create(folder, "varnok-", suffix)) {
        throw FileError("cannot create a temporary file in " + folder + ": " +
                        std::strerror(error));
    }
}

TempFile TempFile::besideTarget(const std::string& target) {
    const fs::path path = fs::u8path(target);
    fs::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        throw FileError("cannot write " + target + ": the folder " + folder.u8string() +
                        (fs::exists(folder, ec) ? " is not a folder" : " does not exist"));
    }
    TempFile file;
    if (const int error =
            file.create(folder.u8string(), "." + path.filename().u8string() + ".", ".tmp")) {
        throw FileError("cannot write " + target + ": " + std::strerror(error));
    }
    return file;
}

TempFile::TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)), slot_(other.slot_) {
    other.path_.clear();
    other.slot_ = -1;
}

TempFile::~TempFile() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove(fs::u8path(path_), ec);
    }
    unregisterPath(slot_);
}

void TempFile::renameTo(const std::string& target) {
    std::error_code ec;
    fs::rename(fs::u8path(path_), fs::u8path(target), ec);
    if (ec && fs::is_regular_file(fs::u8path(target))) {
        // Where a rename does not replace an existing file, the old one
        // goes first; the new file is complete by now.
        fs::remove(fs::u8path(target), ec);
        fs::rename(fs::u8path(path_), fs::u8path(target), ec);
    }
    if (ec) {
        throw FileError("cannot write " + target + ": " + ec.message());
    }
    path_.clear();
    unregisterPath(slot_);
    slot_ = -1;
}

}  // namespace varnok_tooling
