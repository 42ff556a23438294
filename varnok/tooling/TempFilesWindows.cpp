// Temporary files and the safe writer on Windows. Paths are UTF-8 and
// reach the system through its wide calls.
#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "TempFiles.h"
#include "TempFilesShared.h"

namespace varnok_tooling {

namespace fs = std::filesystem;

namespace {

// Reads path as UTF-8 and gives the UTF-16 form that the system's W calls take.
std::wstring wide(const std::string& path) {
    return fs::u8path(path).wstring();
}

std::string systemMessage(DWORD error) {
    return std::error_code(static_cast<int>(error), std::system_category()).message();
}

// Must run before any other system call, since the next call may overwrite the last error it
// reports.
[[noreturn]] void cannotWriteLastError(const std::string& target) {
    cannotWrite(target, systemMessage(GetLastError()));
}

// Owns one HANDLE. INVALID_HANDLE_VALUE, which CreateFileW returns on failure, means no handle, so
// a failed open needs no special case in the destructor.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Closes now, reporting the failure that a write may show only here.
    bool close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

  private:
    HANDLE handle_;
};

// Opening with every share mode neither fails on a file that others hold open nor keeps them out
// while it is read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Writes what is left of in to out; false with the last error set.
bool copyAll(HANDLE in, HANDLE out) {
    std::vector<char> buffer(1 << 16);
    DWORD got = 0;
    // On a synchronous handle, a successful ReadFile that reports zero bytes marks the end of the
    // file. A failed ReadFile leaves the loop with its own last error.
    while (ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) != 0) {
        if (got == 0) {
            return true;
        }
        // WriteFile may take fewer bytes than asked, so the rest of the chunk is written until all
        // got bytes are out.
        for (DWORD done = 0; done < got;) {
            DWORD put = 0;
            if (WriteFile(out, buffer.data() + done, got - done, &put, nullptr) == 0) {
                return false;
            }
            done += put;
        }
    }
    return false;
}

// The path of the file that handle reaches, its links followed, or "".
std::string finalPath(HANDLE handle) {
    wchar_t buffer[32768];
    const DWORD length =
        GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // A result at or above the buffer's size is the size the path would need, not a path, so it
    // counts as a failure.
    if (length == 0 || length >= 32768) {
        return "";
    }
    return fs::path(std::wstring(buffer, length)).u8string();
}

// Puts staged in the place of target; an existing target keeps its
// attributes and security.
bool moveIntoPlace(const std::string& staged, const std::string& target, bool exists) {
    // ReplaceFileW lets an existing target keep its attributes and security. When it fails, or
    // there is no target, MoveFileExW overwrites whatever is there, and write-through returns only
    // once the move has reached the disk.
    if (exists && ReplaceFileW(wide(target).c_str(), wide(staged).c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0) {
        return true;
    }
    return MoveFileExW(wide(staged).c_str(), wide(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

TempFile::TempFile(const char* suffix) {
    // Always a named file here. The registry entry lets removeTempFilesNow() delete it; the slot
    // is -1 when the registry is full.
    path_ = createNamedTempFile(suffix);
    slot_ = registerRemoval(path_);
}

TempFile::~TempFile() {
    DeleteFileW(wide(path_).c_str());
    forgetRemoval(slot_);
}

// FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well, so that a folder is
// recognised and refused instead of failing as an unreadable path. OPEN_EXISTING follows links to
// the file they reach.
OutputTarget::OutputTarget(std::string target) : name_(std::move(target)) {
    resolved_ = name_;
    // No access asked: only what the path names is looked at.
    Handle file(CreateFileW(wide(name_).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid()) {
        // The error is saved before existingFolderOf(), whose calls may replace it, so a missing
        // folder is reported first. A path that is simply not found becomes a new file, with
        // resolved_ left as name_.
        const DWORD error = GetLastError();
        existingFolderOf(name_);
        if (error != ERROR_FILE_NOT_FOUND) {
            cannotWrite(name_, systemMessage(error));
        }
        return;
    }
    const DWORD type = GetFileType(file.get());
    // Console and NUL devices and named pipes are written as they are. The in-place write later
    // opens name_ itself.
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        inPlace_ = true;
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file.get(), &info) == 0) {
        cannotWriteLastError(name_);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        cannotWrite(name_, "it is a folder");
    }
    exists_ = true;
    // These attributes are those of the path itself, not of what it leads to, so only a link takes
    // the final path of the opened handle. The staged file and the rename then land beside the
    // real file, and the link stays.
    const DWORD attributes = GetFileAttributesW(wide(name_).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const std::string end = finalPath(file.get());
        if (end.empty()) {
            cannotWriteLastError(name_);
        }
        resolved_ = end;
    }
}

void OutputTarget::replaceWith(const std::string& source) const {
    Handle in(CreateFileW(wide(source).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.valid()) {
        cannotWriteLastError(name_);
    }
    if (inPlace_) {
        // OPEN_EXISTING without truncation: the device or pipe receives the content as a stream.
        Handle out(CreateFileW(wide(name_).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr));
        if (!out.valid() || !copyAll(in.get(), out.get()) || !out.close()) {
            cannotWriteLastError(name_);
        }
        return;
    }
    // The leftover of an earlier write that was killed goes first.
    const std::string staged = partialOutputName(resolved_);
    DeleteFileW(wide(staged).c_str());
    // CREATE_NEW fails when the name exists, so only a new file is written. Share mode 0 keeps
    // others out of it until it is closed.
    Handle out(CreateFileW(wide(staged).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.valid()) {
        cannotWriteLastError(name_);
    }
    // Registered only once the file exists. It is forgotten after it is either renamed into place
    // or deleted.
    const int slot = registerRemoval(staged);
    // The && chain stops at the first failure, so the last error read next belongs to that step.
    // The content is flushed and the handle closed before the move.
    const bool written = copyAll(in.get(), out.get()) && FlushFileBuffers(out.get()) != 0 &&
                         out.close() && moveIntoPlace(staged, resolved_, exists_);
    const DWORD error = GetLastError();
    if (!written) {
        // A handle still open when a step before close() failed is closed here, before the staged
        // file is deleted.
        if (out.valid()) {
            out.close();
        }
        DeleteFileW(wide(staged).c_str());
    }
    forgetRemoval(slot);
    if (!written) {
        cannotWrite(name_, systemMessage(error));
    }
}

}  // namespace varnok_tooling
