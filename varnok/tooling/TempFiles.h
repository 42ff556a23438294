// Files the tools write on the way to a result, and the promise that none
// of them outlives the process: each is removed when its owner goes, and a
// signal handler can remove every one still present.
#ifndef VARNOK_TOOLING_TEMPFILES_H
#define VARNOK_TOOLING_TEMPFILES_H

#include <string>

namespace varnok_tooling {

// A new, empty file, created exclusively (never an existing file or link),
// removed when the object is destroyed unless it was renamed into place.
class TempFile {
  public:
    // A file in the system's temporary folder.
    explicit TempFile(const char* suffix);
    // A file beside target, so that renaming it onto target stays within
    // one file system. Throws FileError when the folder is missing or
    // not writable.
    static TempFile besideTarget(const std::string& target);
    ~TempFile();
    TempFile(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile& operator=(TempFile&&) = delete;

    const std::string& path() const { return path_; }
    // The path as the library's char* parameters want it.
    char* mutablePath() { return &path_[0]; }
    // Renames the file onto target; afterwards it is no longer removed.
    // Throws FileError.
    void renameTo(const std::string& target);

  private:
    TempFile() = default;
    // 0, or the errno value of the failure.
    int create(const std::string& folder, const std::string& stem, const char* suffix);

    std::string path_;
    int slot_ = -1;  // in the removal registry
};

// Removes every TempFile still present. Uses only calls that a signal
// handler may make.
void removeTempFilesNow() noexcept;

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_TEMPFILES_H
