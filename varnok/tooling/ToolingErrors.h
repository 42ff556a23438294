// The kinds of failure the tooling reports. Every front end chooses its
// response (an exit status, a Python or JavaScript exception) by the type
// caught, never by the message, which is for people: it names the file or
// the argument and says what was expected.
#ifndef VARNOK_TOOLING_TOOLINGERRORS_H
#define VARNOK_TOOLING_TOOLINGERRORS_H

#include <stdexcept>
#include <string>

namespace varnok_tooling {

enum class ErrorKind {
    kFile,      // a file that cannot be opened, read or written
    kData,      // content that is not a database or Unihan text, or is damaged
    kLimit,     // what the binary format's limits refuse
    kArgument,  // a malformed code point, CID, name or option value
};

// The base of the four kinds; only they are thrown.
class ToolingError : public std::runtime_error {
  public:
    ErrorKind kind() const noexcept { return kind_; }

  protected:
    ToolingError(ErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

  private:
    ErrorKind kind_;
};

template <ErrorKind Kind>
class KindOfError : public ToolingError {
  public:
    explicit KindOfError(const std::string& message) : ToolingError(Kind, message) {}
};

using FileError = KindOfError<ErrorKind::kFile>;
using DataError = KindOfError<ErrorKind::kData>;
using LimitError = KindOfError<ErrorKind::kLimit>;
using ArgumentError = KindOfError<ErrorKind::kArgument>;

}  // namespace varnok_tooling

#endif  // VARNOK_TOOLING_TOOLINGERRORS_H
