// Files that tests write: a folder of its own under the system's temporary
// folder, removed with everything in it when the object goes.
#ifndef VARNOK_TESTS_TESTFILES_H
#define VARNOK_TESTS_TESTFILES_H

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace varnok_test {

class TempFolder {
  public:
    TempFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate =
                base / ("varnok-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                folder_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Writes the bytes as they are (binary mode) and returns the file's path.
    std::string write(const std::string& name, const std::string& content) const {
        const std::string file = path(name);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + file);
        }
        return file;
    }

  private:
    std::filesystem::path folder_;
};

}  // namespace varnok_test

#endif  // VARNOK_TESTS_TESTFILES_H
