// Temporary files and the safe writer on POSIX systems. Where the system
// has memfd_create (Linux, whose <sys/mman.h> then defines MFD_CLOEXEC), a
// temporary file is an anonymous file in memory. Emscripten's headers
// define MFD_CLOEXEC without a memfd_create behind it; there every file
// lies in memory anyway.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "TempFiles.h"
#include "TempFilesShared.h"

namespace varnok_tooling {

namespace fs = std::filesystem;

namespace {

// An anonymous file and the path that reaches it, or -1.
int openAnonymous(std::string& path) {
#if defined(MFD_CLOEXEC) && !defined(__EMSCRIPTEN__)
    const int fd = memfd_create("varnok", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // The library opens paths: /proc must be there to reach the file.
    path = "/proc/self/fd/" + std::to_string(fd);
    if (access(path.c_str(), R_OK | W_OK) == 0) {
        return fd;
    }
    close(fd);
#else
    (void)path;
#endif
    return -1;
}

// Writes what is left of in to out; false with errno set on a failure.
bool copyAll(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                return false;
            }
            done += put > 0 ? put : 0;
        }
    }
}

// The file that path names once every symbolic link on the way is followed
// (a link's relative target is read against the link's own folder). The
// file need not exist: a dangling link names the file it would create.
std::string followLinks(const std::string& target) {
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) {
            cannotWrite(target, ec.message());
        }
        path = (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
    }
    cannotWrite(target, std::strerror(ELOOP));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the failure that a write may show only here.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace

TempFile::TempFile(const char* suffix) {
    descriptor_ = openAnonymous(path_);
    if (descriptor_ < 0) {
        path_ = createNamedTempFile(suffix);
        slot_ = registerRemoval(path_);
    }
}

TempFile::~TempFile() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    } else {
        unlink(path_.c_str());
    }
    forgetRemoval(slot_);
}

OutputTarget::OutputTarget(std::string target) : name_(std::move(target)) {
    struct stat st {};
    if (stat(name_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            cannotWrite(name_, std::strerror(errno));
        }
        resolved_ = followLinks(name_);  // a new file, or a dangling link's end
        existingFolderOf(resolved_);
        return;
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode)) {
        inPlace_ = true;
        resolved_ = name_;
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        cannotWrite(name_, "it is a folder");
    }
    if (!S_ISREG(st.st_mode)) {
        cannotWrite(name_, "it is neither a regular file, a device nor a FIFO");
    }
    exists_ = true;
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
    resolved_ = followLinks(name_);
    // A link that names no path of the file (one the proc file system shows
    // for a removed file) would have the new file put elsewhere.
    struct stat end {};
    if (stat(resolved_.c_str(), &end) != 0 || end.st_dev != st.st_dev || end.st_ino != st.st_ino) {
        cannotWrite(name_, "its links lead to no name of the file");
    }
}

void OutputTarget::replaceWith(const std::string& source) const {
    Descriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        cannotWrite(name_, std::strerror(errno));
    }
    if (inPlace_) {
        Descriptor out(open(resolved_.c_str(), O_WRONLY | O_CLOEXEC));
        if (out.get() < 0 || !copyAll(in.get(), out.get()) || !out.close()) {
            cannotWrite(name_, std::strerror(errno));
        }
        return;
    }
    // The leftover of an earlier write that was killed goes first; O_EXCL
    // and O_NOFOLLOW then make sure that the file written is a new one.
    const std::string staged = partialOutputName(resolved_);
    unlink(staged.c_str());
    Descriptor out(
        open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0) {
        cannotWrite(name_, std::strerror(errno));
    }
    const int slot = registerRemoval(staged);
    if (exists_ && fchown(out.get(), owner_, group_) != 0) {
        // Only a privileged process may give a file away: the new file then
        // keeps this process's owner, as a copy would.
    }
    // After the owner, whose change clears the set-user-ID bits.
    const bool written = (!exists_ || fchmod(out.get(), mode_) == 0) &&
                         copyAll(in.get(), out.get()) &&
                         (fsync(out.get()) == 0 || errno == EINVAL) && out.close() &&
                         rename(staged.c_str(), resolved_.c_str()) == 0;
    const int error = errno;
    if (!written) {
        unlink(staged.c_str());
    }
    forgetRemoval(slot);
    if (!written) {
        cannotWrite(name_, std::strerror(error));
    }
}

}  // namespace varnok_tooling
