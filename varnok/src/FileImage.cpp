// The platform-independent part of FileImage: the choice between mapping and
// reading, and the reading.
#include "FileImage.h"

#include <cstring>
#include <fstream>

namespace norvane_private {

FileImage::~FileImage() {
    if (view_ != nullptr) {
        unmap();
    }
}

bool FileImage::open(const char* path) {
    return map(path) || read(path);
}

bool FileImage::read(const char* path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file) {
        return false;
    }
    std::size_t capacity = 4096;
    if (file.seekg(0, std::ios::end)) {
        const std::streamoff end = file.tellg();
        // One byte more than the file, so that its end is seen in one read.
        capacity = end > 0 ? static_cast<std::size_t>(end) + 1 : capacity;
    }
    file.clear();
    file.seekg(0, std::ios::beg);
    copy_.reset(new unsigned char[capacity]);
    size_ = 0;
    // A file whose length cannot be told, or that grows while it is read, is
    // read to its end all the same.
    for (;;) {
        file.read(reinterpret_cast<char*>(copy_.get() + size_),
                  static_cast<std::streamsize>(capacity - size_));
        size_ += static_cast<std::size_t>(file.gcount());
        if (size_ < capacity || !file) {
            break;
        }
        std::unique_ptr<unsigned char[]> larger(new unsigned char[2 * capacity]);
        std::memcpy(larger.get(), copy_.get(), size_);
        copy_ = std::move(larger);
        capacity *= 2;
    }
    data_ = copy_.get();
    return true;
}

}  // namespace norvane_private
