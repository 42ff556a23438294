// FileImage's mapping on POSIX systems.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileImage.h"

namespace norvane_private {

bool FileImage::map(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    void* view = MAP_FAILED;
    // Only a regular file of some bytes has a length a mapping can trust.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        flags |= MAP_POPULATE;  // one call fills the page table, not a fault per page
#endif
        view = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, flags, fd, 0);
    }
    ::close(fd);
    return view != MAP_FAILED && keepView(view, static_cast<std::size_t>(info.st_size));
}

void FileImage::unmap() {
    munmap(view_, size_);
}

}  // namespace norvane_private
