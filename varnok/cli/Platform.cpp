// Terminal detection, binary mode, the executable's location and temporary
// files, for POSIX systems and Windows.
#include "Platform.h"

#include <utf8.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "TempFiles.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#else
#include <unistd.h>
#endif
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace varnok_cli {

namespace fs = std::filesystem;

bool isTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

void setBinaryMode(std::FILE* stream) {
#if defined(_WIN32)
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

#if defined(_WIN32)
namespace {

// UTF-16 to UTF-8, a pair of surrogates as one code point and a lone one in
// the three-byte form of its value (utfcpp's unchecked encoder writes it).
std::string utf8FromUtf16(const wchar_t* text) {
    std::string out;
    for (; *text != L'\0'; ++text) {
        std::uint32_t cp = static_cast<char16_t>(*text);
        if (cp >= 0xD800 && cp < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char16_t>(*++text) - 0xDC00);
        }
        utf8::unchecked::append(cp, std::back_inserter(out));
    }
    return out;
}

}  // namespace
#endif

std::vector<std::string> commandLineArguments(int argc, char** argv) {
#if defined(_WIN32)
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> args;
        for (int i = 1; i < count; ++i) {
            args.push_back(utf8FromUtf16(wide[i]));
        }
        LocalFree(wide);
        return args;
    }
#endif
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string executablePath(const char* argv0) {
    std::error_code ec;
#if defined(_WIN32)
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
    if (length > 0 && length < 32768) {
        return fs::path(std::wstring(buffer, length)).string();
    }
#elif defined(__APPLE__)
    char buffer[4096];
    uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) == 0) {
        const fs::path resolved = fs::canonical(buffer, ec);
        if (!ec) {
            return resolved.string();
        }
    }
#else
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return self.string();
    }
#endif
    // Fallback: argv[0] is trustworthy only when it holds a directory part.
    if (argv0 != nullptr && std::strpbrk(argv0, "/\\") != nullptr) {
        const fs::path resolved = fs::canonical(argv0, ec);
        if (!ec) {
            return resolved.string();
        }
    }
    return "";
}

namespace {

void removeAndEnd(int signal) {
    varnok_tooling::removeTempFilesNow();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void removeTempFilesOnSignals() {
    std::signal(SIGINT, removeAndEnd);
    std::signal(SIGTERM, removeAndEnd);
#if !defined(_WIN32)
    std::signal(SIGPIPE, removeAndEnd);
    std::signal(SIGHUP, removeAndEnd);
#endif
}

}  // namespace varnok_cli
