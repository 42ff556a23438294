// The platform layer on POSIX: Windows behaviour with the file system's and
// the C runtime's POSIX interfaces.
#include <sys/stat.h>
#include <unistd.h>

#include <utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "Platform.h"

namespace wexo {

// Each pass converts the well-formed run before the first bad byte, then appends that byte as a
// unit of its own value and steps past it. Every pass either consumes at least one byte or reaches
// the end, so the loop ends. For example, the bytes 0x61 0xFF give the units 0x61 0xFF.
std::wstring DecodeUtf8(const std::string& bytes) {
    std::wstring units;
    auto from = bytes.begin();
    while (from != bytes.end()) {
        // The well-formed run, then a byte that starts no well-formed
        // sequence, kept as a unit of its own value.
        const auto bad = utf8::find_invalid(from, bytes.end());
        utf8::utf8to16(from, bad, std::back_inserter(units));
        if (bad != bytes.end()) {
            units += static_cast<wchar_t>(static_cast<unsigned char>(*bad));
            from = bad + 1;
        } else {
            from = bad;
        }
    }
    return units;
}

std::string EncodeUtf8(const std::wstring& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // The mask keeps only the low 16 bits, because wchar_t here holds UTF-16 code units even
        // where it is wider.
        std::uint32_t cp = static_cast<std::uint32_t>(units[i]) & 0xFFFFu;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size()) {
            const std::uint32_t low = static_cast<std::uint32_t>(units[i + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // A high surrogate followed by a low one is combined into one code point. For
                // example, 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Unchecked: a lone surrogate keeps its three-byte form.
        utf8::unchecked::append(cp, std::back_inserter(out));
    }
    return out;
}

std::uint32_t QueryFileAttributes(const std::wstring& path) {
    std::string native = EncodeUtf8(path);
    // An embedded NUL would cut the path short at c_str, so it is refused the same way as an empty
    // path.
    if (native.empty() || native.find('\0') != std::string::npos) {
        return kInvalidFileAttributes;
    }
    std::replace(native.begin(), native.end(), '\\', '/');
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0) {
        return kInvalidFileAttributes;
    }
    std::uint32_t attributes =
        S_ISDIR(info.st_mode) ? kFileAttributeDirectory : kFileAttributeArchive;
    // Only the owner's write bit is checked; group and others are ignored.
    if ((info.st_mode & S_IWUSR) == 0) {
        attributes |= kFileAttributeReadOnly;
    }
    // A path with a trailing slash has an empty last component, so it is never marked hidden.
    const std::size_t slash = native.rfind('/');
    const std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
    if (!last.empty() && last[0] == '.' && last != "." && last != "..") {
        attributes |= kFileAttributeHidden;
    }
    return attributes;
}

std::wstring QueryCurrentDirectory() {
    std::vector<char> buffer(256);
    // On ERANGE the buffer doubles from 256 until it passes 1 MiB. Any other error gives the empty
    // result.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::wstring();
        }
        buffer.resize(buffer.size() * 2);
    }
    // The string constructor stops at the terminating NUL that getcwd wrote, not at the end of the
    // buffer.
    std::wstring directory = DecodeUtf8(buffer.data());
    std::replace(directory.begin(), directory.end(), L'/', L'\\');
    return directory;
}

}  // namespace wexo
