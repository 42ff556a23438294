// The platform layer on POSIX: Windows behaviour with the file system's and
// the C runtime's POSIX interfaces.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Platform.h"

namespace wexo {

namespace {

unsigned ContinuationCount(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return 0;  // ASCII, a stray continuation byte, or a lead byte never valid
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::wstring DecodeUtf8(const std::string& bytes) {
    std::wstring units;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const unsigned extra = ContinuationCount(lead);
        unsigned long cp = 0;
        bool valid = extra > 0 && i + extra < bytes.size();
        if (valid) {
            cp = lead & (0x3Fu >> extra);
            for (unsigned k = 1; k <= extra && valid; ++k) {
                const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
                valid = IsContinuation(next);
                cp = (cp << 6) | (next & 0x3Fu);
            }
        }
        // Reject overlong forms, surrogates and values beyond U+10FFFF.
        if (valid) {
            const unsigned long minimum[] = {0, 0x80, 0x800, 0x10000};
            valid = cp >= minimum[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!valid) {
            units += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units += static_cast<wchar_t>(0xD800 + (cp >> 10));
            units += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
        } else {
            units += static_cast<wchar_t>(cp);
        }
        i += extra + 1;
    }
    return units;
}

std::string EncodeUtf8(const std::wstring& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        unsigned long cp = static_cast<unsigned long>(units[i]) & 0xFFFFu;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size()) {
            const unsigned long low = static_cast<unsigned long>(units[i + 1]) & 0xFFFFu;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::uint32_t QueryFileAttributes(const std::wstring& path) {
    std::string native = EncodeUtf8(path);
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
    if ((info.st_mode & S_IWUSR) == 0) {
        attributes |= kFileAttributeReadOnly;
    }
    const std::size_t slash = native.rfind('/');
    const std::string last = slash == std::string::npos ? native : native.substr(slash + 1);
    if (!last.empty() && last[0] == '.' && last != "." && last != "..") {
        attributes |= kFileAttributeHidden;
    }
    return attributes;
}

std::wstring QueryCurrentDirectory() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::wstring();
        }
        buffer.resize(buffer.size() * 2);
    }
    std::wstring directory = DecodeUtf8(buffer.data());
    std::replace(directory.begin(), directory.end(), L'/', L'\\');
    return directory;
}

}  // namespace wexo
