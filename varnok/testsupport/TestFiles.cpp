// Temporary folders and whole files.
#include "TestFiles.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace varnok_testing {

namespace fs = std::filesystem;

// Each name takes two random numbers from the device. create_directory returns false when the name
// is already taken, so another process can never get the same folder. After 100 taken names the
// constructor throws.
TempDir::TempDir() {
    std::random_device device;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            base / ("varnok-test-" + std::to_string(device()) + std::to_string(device()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

// The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
// left behind without notice.
TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
    // u8path and u8string keep the name and the result in UTF-8 on every platform, including
    // Windows, whose native paths are wide.
    return (path_ / fs::u8path(name)).u8string();
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    const std::string path = file(name);
    writeFile(path, bytes);
    return path;
}

std::string TempDir::folder(const std::string& name) const {
    // create_directories does not fail when the folder already exists.
    fs::create_directories(path_ / fs::u8path(name));
    return file(name);
}

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    // directory_iterator gives no fixed order, so the names are sorted below to make tests
    // repeatable.
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened inserts no characters, so the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close flushes before the check, so a write that fails only at flush still throws.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string readText(const std::string& path) {
    std::string text;
    for (const char c : readFile(path)) {
        // A CR already stored is overwritten by the LF that follows it, so "a\r\nb" becomes
        // "a\nb". A lone CR or lone LF stays as it is.
        if (c == '\n' && !text.empty() && text.back() == '\r') {
            text.back() = '\n';
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace varnok_testing
