// Terminal detection, the standard streams (consoles and buffering), binary
// mode, the UTF-16 command line, the executable's location and signals on
// Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#include <utf8.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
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

HANDLE handleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// What writeToStream knows of stdout (0) and stderr (1): whether it is a
// console, and the start of a UTF-8 sequence that the last write cut off,
// held back until the rest of it comes.
struct StreamState {
    bool console = false;
    std::string cutSequence;
};
StreamState gStreams[2];

StreamState& stateOf(std::FILE* stream) {
    return gStreams[stream == stderr ? 1 : 0];
}

// The length of text without a UTF-8 sequence cut off at its end.
std::size_t wholeSequencesIn(const std::string& text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: its lead byte comes earlier
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

// Shows UTF-8 text on a console; a byte that is no part of valid UTF-8
// shows as U+FFFD.
bool writeConsole(HANDLE console, const std::string& text) {
    const std::u16string wide = utf8::utf8to16(utf8::replace_invalid(text));
    // Pieces of modest size, which every console accepts, never splitting a
    // surrogate pair.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t done = 0; done < wide.size();) {
        std::size_t piece = std::min(kPiece, wide.size() - done);
        if (piece == kPiece && wide[done + piece - 1] >= 0xD800 &&
            wide[done + piece - 1] < 0xDC00) {
            --piece;
        }
        DWORD written = 0;
        if (WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(piece), &written,
                          nullptr) == 0 ||
            written == 0) {
            errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

}  // namespace

bool isTerminal(std::FILE* stream) {
    // The C runtime's _isatty says yes for every character device, NUL too.
    DWORD mode = 0;
    return GetConsoleMode(handleOf(stream), &mode) != 0;
}

void setUpStandardStreams() {
    stateOf(stdout).console = isTerminal(stdout);
    stateOf(stderr).console = isTerminal(stderr);
    if (!stateOf(stdout).console) {
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    }
}

bool writeToStream(std::FILE* stream, const char* data, std::size_t size) {
    StreamState& state = stateOf(stream);
    if (!state.console) {
        return std::fwrite(data, 1, size, stream) == size;
    }
    state.cutSequence.append(data, size);
    const std::size_t whole = wholeSequencesIn(state.cutSequence);
    const bool written = writeConsole(handleOf(stream), state.cutSequence.substr(0, whole));
    state.cutSequence.erase(0, whole);
    return written;
}

bool flushStream(std::FILE* stream) {
    StreamState& state = stateOf(stream);
    if (!state.console) {
        return std::fflush(stream) == 0 && std::ferror(stream) == 0;
    }
    // Output that ends inside a sequence shows its bytes as U+FFFD.
    const std::string rest = std::move(state.cutSequence);
    state.cutSequence.clear();
    return writeConsole(handleOf(stream), rest);
}

bool outputReaderGone() {
    // Windows says ERROR_NO_DATA for a pipe whose reader has closed it;
    // Wine says one of the others for a pipe of its host.
    const DWORD error = GetLastError();
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
           error == ERROR_PIPE_NOT_CONNECTED;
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
    buffer[length] = L'\0';
    return utf8FromUtf16(buffer);
}

void removeTempFilesOnSignals() {
    std::signal(SIGINT, removeTempFilesAndEnd);
    std::signal(SIGTERM, removeTempFilesAndEnd);
}

}  // namespace varnok_cli
