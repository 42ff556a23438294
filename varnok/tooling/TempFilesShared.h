// What TempFiles.cpp gives the platform's part of the temporary files and
// the safe writer (TempFilesPosix.cpp, TempFilesWindows.cpp).
#ifndef VARNOK_TOOLING_TEMPFILESSHARED_H
#define VARNOK_TOOLING_TEMPFILESSHARED_H

#include <string>

namespace varnok_tooling {

// Enters path in the registry that removeTempFilesNow() empties; the slot
// to pass to forgetRemoval(), or -1 when the registry is full (the owner
// still removes the file).
int registerRemoval(const std::string& path);
void forgetRemoval(int slot);

// A new, empty file "varnok-XXXXXXXXXXXXXXXX" + suffix in the system's
// temporary folder, created exclusively. Throws FileError.
std::string createNamedTempFile(const char* suffix);

// The folder of target ("." for a bare name). Throws FileError when it
// is missing or is not a folder.
std::string existingFolderOf(const std::string& target);

// Throws FileError "cannot write TARGET: WHY".
[[noreturn]] void cannotWrite(const std::string& target, const std::string& why);

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_TEMPFILESSHARED_H
