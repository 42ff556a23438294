// The platform layer on Windows: the Win32 and C runtime interfaces as they are.
#include <direct.h>
#include <windows.h>

#include <cstdlib>

#include "Platform.h"

namespace wexo {

std::uint32_t QueryFileAttributes(const std::wstring& path) {
    if (path.empty()) {
        return kInvalidFileAttributes;
    }
    return static_cast<std::uint32_t>(::GetFileAttributesW(path.c_str()));
}

std::wstring QueryCurrentDirectory() {
    // The runtime allocates the buffer; it is ours to free.
    wchar_t* buffer = ::_wgetcwd(nullptr, 0);
    if (buffer == nullptr) {
        return std::wstring();
    }
    std::wstring directory(buffer);
    std::free(buffer);
    return directory;
}

}  // namespace wexo
