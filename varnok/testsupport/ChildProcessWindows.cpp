// Child processes and the environment on Windows: the command line is
// built in UTF-16, and the streams are files.
#include <windows.h>

#include <cstdlib>

#include "TestSupport.h"

namespace varnok_testing {

namespace fs = std::filesystem;

namespace {

// A Windows command line is UTF-16, so an argument that is not UTF-8 cannot
// reach the tool as bytes; its bytes from 0x80 on go as lone surrogates
// instead (U+DC80 to U+DCFF), which no valid text holds either.
std::wstring utf16(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                            static_cast<int>(utf8.size()), &wide[0], static_cast<int>(wide.size()));
    if (length > 0 || utf8.empty()) {
        wide.resize(static_cast<std::size_t>(length));
        return wide;
    }
    wide.clear();
    for (const char c : utf8) {
        const unsigned char byte = static_cast<unsigned char>(c);
        wide += static_cast<wchar_t>(byte < 0x80 ? byte : 0xDC00 + byte);
    }
    return wide;
}

// One argument as the C runtime splits the command line back into argv:
// quoted when empty or holding blanks or quotes; backslashes are literal
// except before a quote, where they are doubled.
void appendArgument(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) {
        line += L' ';
    }
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// The handle the child writes its standard output to.
HANDLE outputHandle(Output output, const std::string& file, SECURITY_ATTRIBUTES& inherit,
                    DWORD share) {
    if (output == Output::kClosedPipe) {
        HANDLE reader = INVALID_HANDLE_VALUE;
        HANDLE writer = INVALID_HANDLE_VALUE;
        if (CreatePipe(&reader, &writer, &inherit, 0) == 0) {
            return INVALID_HANDLE_VALUE;
        }
        CloseHandle(reader);
        return writer;
    }
    const std::wstring path =
        output == Output::kNullDevice ? std::wstring(L"NUL") : fs::u8path(file).wstring();
    return CreateFileW(path.c_str(), GENERIC_WRITE, share, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, Output output) {
    ProcessResult result;
    TempDir streams;
    writeFile(streams.file("in"), input);
    std::wstring line;
    appendArgument(line, utf16(program));
    for (const std::string& arg : args) {
        appendArgument(line, utf16(arg));
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handles[3] = {CreateFileW(fs::u8path(streams.file("in")).c_str(), GENERIC_READ, share,
                                     &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                         outputHandle(output, streams.file("out"), inherit, share),
                         CreateFileW(fs::u8path(streams.file("err")).c_str(), GENERIC_WRITE, share,
                                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles[0];
    startup.hStdOutput = handles[1];
    startup.hStdError = handles[2];
    PROCESS_INFORMATION process{};
    const bool started = handles[0] != INVALID_HANDLE_VALUE && handles[1] != INVALID_HANDLE_VALUE &&
                         handles[2] != INVALID_HANDLE_VALUE &&
                         CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    for (HANDLE handle : handles) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << ": " << GetLastError();
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A crash ends with an exception code (0xC0000005 and the like), which no
    // test expects.
    result.status = static_cast<int>(status);
    result.out = readText(streams.file("out"));
    result.err = readText(streams.file("err"));
    return result;
}

void setEnvironment(const std::string& name, const std::string* value) {
    _putenv_s(name.c_str(), value != nullptr ? value->c_str() : "");
}

}  // namespace varnok_testing
