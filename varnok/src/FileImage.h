// The bytes of a whole file in memory, for the file loader: mapped where the
// system allows it, which spares the copy and the fresh pages of a read, and
// read into one buffer otherwise (an empty file, a pipe, a system that
// refuses the mapping). The mapping is the platform layer's part, one source
// file per platform (FileImagePosix.cpp, FileImageWindows.cpp).
#ifndef VARNOK_SRC_FILEIMAGE_H
#define VARNOK_SRC_FILEIMAGE_H

#include <cstddef>
#include <memory>

namespace norvane_private {

class FileImage {
  public:
    FileImage() = default;
    ~FileImage();
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    // Takes the file's bytes; false when it cannot be opened. path is passed
    // to the system unchanged.
    bool open(const char* path);

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    // The platform's part: maps the whole file, or returns false.
    bool map(const char* path);
    void unmap();
    // Takes a mapped view of size bytes as the image; returns true.
    bool keepView(void* view, std::size_t size);
    // Reads the whole file with the standard library's file streams.
    bool read(const char* path);

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    void* view_ = nullptr;  // the mapped view, when mapped
    std::unique_ptr<unsigned char[]> copy_;
};

}  // namespace norvane_private

#endif  // VARNOK_SRC_FILEIMAGE_H
