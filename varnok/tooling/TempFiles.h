// Files the tools write on the way to a result, and the promise that none
// of them outlives the process: where the system allows, a temporary file
// lives in memory only and vanishes with the process however it ends; a
// named one is removed when its owner goes, and a signal handler can remove
// every one still present. The platform's part lives in TempFilesPosix.cpp
// or TempFilesWindows.cpp, which CMake chooses.
#ifndef VARNOK_TOOLING_TEMPFILES_H
#define VARNOK_TOOLING_TEMPFILES_H

#include <cstdint>
#include <string>

namespace varnok_tooling {

// A new, empty file that only this process uses, gone when the object is
// destroyed. path() names it for every call that takes a path, the
// library's included, for as long as the object lives; opening it gives the
// content from its start. On Linux it is an anonymous file in memory
// (/proc/self/fd/N), so that not even a SIGKILL leaves anything behind;
// elsewhere it is a file in the system's temporary folder, created
// exclusively (never an existing file or link) and removed by its owner or
// by removeTempFilesNow().
class TempFile {
  public:
    // The suffix ends the name of a file in the temporary folder, where one
    // is used. Throws FileError when no file can be made.
    explicit TempFile(const char* suffix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // The path as the library's char* parameters want it.
    char* mutablePath() { return &path_[0]; }

  private:
    std::string path_;
    int descriptor_ = -1;  // of the anonymous file; -1 for a named one
    int slot_ = -1;        // in the removal registry
};

// Removes every named temporary file and partial output still present.
// Uses only calls that a signal handler may make.
void removeTempFilesNow() noexcept;

// The safe writer's view of an output path, examined before any work is
// done. What it does with the content depends on what the path names:
// - a character or block device or a FIFO is written directly, in place,
//   and stays as it was (-o /dev/null, -o /dev/stdout, a shell's >(...));
// - a regular file, or a path where none exists yet, receives a complete
//   new file that is renamed over it, so that an interrupted write never
//   leaves a partial file under its name. An existing file keeps its
//   permission bits, and its owner where the system allows; a new one gets
//   the usual mode (0666 less the umask). The new content is staged beside
//   it under a name fixed for that target (partialOutputName), which every
//   write of the target first removes, so that even the leftover of a
//   killed process lasts only until the next write;
// - a symbolic link is followed, relative links against their own folder
//   and chains to their end: the file it points to receives the content,
//   and the link stays a link;
// - anything else (a folder, a socket) is refused.
class OutputTarget {
  public:
    // Throws FileError when the path names something that cannot
    // receive the content, or its folder is missing.
    explicit OutputTarget(std::string target);

    // Puts the whole content of the file at source (a TempFile's path) in
    // place. Throws FileError, naming the target, when writing fails;
    // the target is then as it was, unless it is written in place.
    void replaceWith(const std::string& source) const;

    const std::string& name() const { return name_; }

  private:
    std::string name_;        // as given, for messages
    std::string resolved_;    // the file the content goes to, links followed
    bool inPlace_ = false;    // a device or FIFO
    bool exists_ = false;     // a regular file is replaced
    std::uint32_t mode_ = 0;  // of the existing file (POSIX)
    std::uint32_t owner_ = 0;
    std::uint32_t group_ = 0;
};

// ".NAME.partial" beside target: where a new version of target is staged.
std::string partialOutputName(const std::string& target);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_TEMPFILES_H
