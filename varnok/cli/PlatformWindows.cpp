// Terminal detection, binary mode, the UTF-16 command line, the executable's
// location and signals on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#include <utf8.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iterator>

#include "Platform.h"

namespace varnok_cli {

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

bool isTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

void setBinaryMode(std::FILE* stream) {
    _setmode(_fileno(stream), _O_BINARY);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> args;
        for (int i = 1; i < count; ++i) {
            args.push_back(utf8FromUtf16(wide[i]));
        }
        LocalFree(wide);
        return args;
    }
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string systemExecutablePath() {
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, 32768);
    if (length == 0 || length >= 32768) {
        return "";
    }
    return std::filesystem::path(std::wstring(buffer, length)).string();
}

void removeTempFilesOnSignals() {
    std::signal(SIGINT, removeTempFilesAndEnd);
    std::signal(SIGTERM, removeTempFilesAndEnd);
}

}  // namespace varnok_cli
