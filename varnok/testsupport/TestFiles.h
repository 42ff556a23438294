// Temporary folders and whole files, for every test, fuzz target and
// benchmark of varnok. The standard library only: the fuzz targets and the
// benchmarks build without GoogleTest.
#ifndef VARNOK_TESTSUPPORT_TESTFILES_H
#define VARNOK_TESTSUPPORT_TESTFILES_H

#include <filesystem>
#include <string>
#include <vector>

namespace varnok_testing {

// A new folder under the system's temporary folder, removed with all it
// holds when the object goes. Several test programs and fuzzers may run at
// once: creating the folder is the test that its name is free.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name, as a string; paths are UTF-8 on every system, so that
    // name may hold any character.
    std::string file(const std::string& name) const;
    // Writes the file path() / name (see writeFile) and returns file(name).
    std::string write(const std::string& name, const std::string& bytes) const;
    // Creates the folder path() / name with its parents; returns file(name).
    std::string folder(const std::string& name) const;
    // The names of the entries the folder holds, sorted.
    std::vector<std::string> entries() const;

  private:
    std::filesystem::path path_;
};

// The file's bytes as they are; empty when it cannot be read.
std::string readFile(const std::string& path);
// Replaces the file's content with the bytes as they are; throws
// std::runtime_error when that fails, since a test would then test nothing.
void writeFile(const std::string& path, const std::string& bytes);
// A text file a tool wrote, with CR LF line ends read as "\n".
std::string readText(const std::string& path);

}  // namespace varnok_testing

#endif  // VARNOK_TESTSUPPORT_TESTFILES_H
