// The end-to-end tests' process runner and file-system setups on Windows:
// CreateProcessW with pipes for the three standard streams.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

#include "ProcessRunner.h"

namespace fs = std::filesystem;

namespace wexo_test {

namespace {

std::wstring Utf16(const std::string& utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], size);
    return wide;
}

// One argument as the C runtime's command-line parser splits it back out:
// quoted when it is empty or holds blanks or quotes; backslashes are literal
// except before a quote, where they are doubled.
void AppendQuoted(std::wstring& commandLine, const std::wstring& argument) {
    if (!commandLine.empty()) {
        commandLine += L' ';
    }
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        commandLine += argument;
        return;
    }
    commandLine += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            commandLine.append(2 * backslashes + 1, L'\\');
        } else {
            commandLine.append(backslashes, L'\\');
        }
        backslashes = 0;
        commandLine += c;
    }
    commandLine.append(2 * backslashes, L'\\');
    commandLine += L'"';
}

// The inherited environment without the stand-in's switches, plus extra, as
// the block CreateProcessW takes: NAME=value strings, each ended by a NUL,
// and one more NUL.
std::vector<wchar_t> EnvironmentBlock(const std::vector<std::string>& extra) {
    std::vector<wchar_t> block;
    if (wchar_t* inherited = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = inherited; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            if (std::wcsncmp(entry, L"LEXORIN_STANDIN_", 16) != 0) {
                block.insert(block.end(), entry, entry + std::wcslen(entry) + 1);
            }
        }
        ::FreeEnvironmentStringsW(inherited);
    }
    for (const std::string& entry : extra) {
        const std::wstring wide = Utf16(entry);
        block.insert(block.end(), wide.begin(), wide.end());
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

// Moves what a pipe holds now into text, without blocking; false once the
// writer has closed it.
bool Drain(HANDLE pipe, std::string& text, bool& gotSome) {
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return false;
        }
        if (available == 0) {
            return true;
        }
        char buffer[4096];
        DWORD read = 0;
        const DWORD wanted = available < sizeof buffer ? available : DWORD{sizeof buffer};
        if (!::ReadFile(pipe, buffer, wanted, &read, nullptr) || read == 0) {
            return false;
        }
        text.append(buffer, read);
        gotSome = true;
    }
}

// The C runtime writes "\n" to a text-mode stream as CR LF; reading them back
// as "\n" gives the text the tool printed. A line feed without its carriage
// return would be a line end that is not the platform's.
std::string TextFromConsole(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            ADD_FAILURE() << "line feed without carriage return at byte " << i;
        }
        text += bytes[i];
    }
    return text;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ~Pipe() {
        Close(read);
        Close(write);
    }
    static void Close(HANDLE& handle) {
        if (handle != nullptr) {
            ::CloseHandle(handle);
            handle = nullptr;
        }
    }
    // The child's end is inheritable, ours is not.
    bool Open(bool childReads) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&read, &write, &inherit, 0)) {
            return false;
        }
        return ::SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0) != 0;
    }
};

}  // namespace

RunResult RunWexo(const RunOptions& options) {
    RunResult result;
    Pipe in, out, err;
    if (!in.Open(true) || !out.Open(false) || !err.Open(false)) {
        ADD_FAILURE() << "CreatePipe failed: " << ::GetLastError();
        return result;
    }
    std::wstring commandLine;
    AppendQuoted(commandLine, Utf16(WEXO_BINARY));
    for (const std::string& argument : options.args) {
        AppendQuoted(commandLine, Utf16(argument));
    }
    std::vector<wchar_t> environment = EnvironmentBlock(options.env);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT, environment.data(),
                          options.cwd.empty() ? nullptr : options.cwd.c_str(), &startup,
                          &process)) {
        ADD_FAILURE() << "CreateProcessW failed: " << ::GetLastError();
        return result;
    }
    ::CloseHandle(process.hThread);
    // Only the child holds these ends now, so its exit closes the pipes.
    Pipe::Close(in.read);
    Pipe::Close(out.write);
    Pipe::Close(err.write);

    DWORD written = 0;
    if (!options.detectKeyWait) {
        ::WriteFile(in.write, "\n", 1, &written, nullptr);
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    auto lastOutput = Clock::now();
    bool keySent = !options.detectKeyWait;
    bool exited = false;
    bool outOpen = true, errOpen = true;
    std::string outBytes;
    while (Clock::now() < deadline && (outOpen || errOpen || !exited)) {
        if (!exited) {
            exited = ::WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0;
        }
        bool gotSome = false;
        if (outOpen) {
            outOpen = Drain(out.read, outBytes, gotSome);
        }
        if (errOpen) {
            errOpen = Drain(err.read, result.err, gotSome);
        }
        if (gotSome) {
            lastOutput = Clock::now();
        }
        if (!exited && !keySent && !outBytes.empty() &&
            Clock::now() - lastOutput > std::chrono::milliseconds(700)) {
            result.waitedForKey = true;
            if (options.whileWaiting) {
                options.whileWaiting();
            }
            ::WriteFile(in.write, "\n", 1, &written, nullptr);
            keySent = true;
        }
        if (exited && (outOpen || errOpen)) {
            // Whatever the child wrote is in the pipes; nothing more comes.
            gotSome = false;
            Drain(out.read, outBytes, gotSome);
            Drain(err.read, result.err, gotSome);
            break;
        }
    }
    result.out = TextFromConsole(outBytes);
    if (!exited) {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::CloseHandle(process.hProcess);
        ADD_FAILURE() << "wexo did not end";
        return result;
    }
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    result.exitStatus = static_cast<int>(status);
    return result;
}

fs::path MakeTempFolder() {
    const fs::path base = fs::temp_directory_path();
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        const fs::path folder =
            base / ("wexo-run-" + std::to_string(::GetCurrentProcessId()) + "-" +
                    std::to_string(::GetTickCount()) + "-" + std::to_string(attempt));
        std::error_code error;
        if (fs::create_directory(folder, error)) {
            return fs::absolute(folder);
        }
    }
    ADD_FAILURE() << "cannot create a temporary folder in " << base.string();
    return fs::path();
}

void MakeHidden(const fs::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !::SetFileAttributesW(folder.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN)) {
        ADD_FAILURE() << "cannot hide " << folder.string();
    }
}

fs::path RootWithoutParent() {
    return fs::path();
}

}  // namespace wexo_test
