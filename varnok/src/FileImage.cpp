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

bool FileImage::keepView(void* view, std::size_t size) {
    view_ = view;
    data_ = static_cast<const unsigned char*>(view);
    size_ = size;
    return true;
}

bool FileImage::read(const char* path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file) {
        return false;
    }
    // What is read here is no regular file of known length (those are
    // mapped): the buffer grows with what actually arrives, whatever length
    // the system tells, so that memory stays in proportion to the bytes.
    std::size_t capacity = std::size_t{64} << 10;
    copy_.reset(new unsigned char[capacity]);
    size_ = 0;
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
