// FileImage's mapping on Windows.
#include <windows.h>

#include "FileImage.h"

namespace norvane_private {

bool FileImage::map(const char* path) {
    // The narrow path goes to the system as the C library's fopen takes it.
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER length;
    HANDLE mapping = nullptr;
    // An empty file cannot be mapped; it is read instead.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &length) &&
        length.QuadPart > 0) {
        mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    }
    CloseHandle(file);
    if (mapping == nullptr) {
        return false;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);  // the view keeps the mapping alive
    return view != nullptr && keepView(view, static_cast<std::size_t>(length.QuadPart));
}

void FileImage::unmap() {
    UnmapViewOfFile(view_);
}

}  // namespace norvane_private
