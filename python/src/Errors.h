// How the tool's refusals reach Python: OSError for a file that cannot be
// read or written, ValueError for content the tool refuses; the message is
// the tool's own.
#ifndef VARNOK_PYTHON_ERRORS_H
#define VARNOK_PYTHON_ERRORS_H

#include <stdexcept>
#include <string>

namespace varnok_python {

class ModuleError : public std::runtime_error {
  public:
    ModuleError(const std::string& message, bool fileProblem)
        : std::runtime_error(message), fileProblem_(fileProblem) {}
    bool fileProblem() const { return fileProblem_; }

  private:
    bool fileProblem_;
};

// True when path names a regular file that can be opened for reading.
bool isReadableFile(const std::string& path);

// Registers the translation of ModuleError into OSError and ValueError.
void translateModuleErrors();

}  // namespace varnok_python

#endif  // VARNOK_PYTHON_ERRORS_H
