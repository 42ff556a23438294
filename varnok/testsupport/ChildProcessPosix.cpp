// Child processes and the environment on POSIX systems.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "TestSupport.h"

namespace varnok_testing {

namespace {

std::string quote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

}  // namespace

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, Output output) {
    TempDir streams;
    writeFile(streams.file("in"), input);
    std::string command = quote(program);
    for (const std::string& arg : args) {
        command += " " + quote(arg);
    }
    // The write end of a pipe without a reader, inherited by the shell.
    int pipeEnds[2] = {-1, -1};
    if (output == Output::kClosedPipe && pipe(pipeEnds) == 0) {
        close(pipeEnds[0]);
    }
    const std::string outTarget = output == Output::kCaptured ? quote(streams.file("out"))
                                  : output == Output::kNullDevice
                                      ? std::string("/dev/null")
                                      : "&" + std::to_string(pipeEnds[1]);
    command +=
        " <" + quote(streams.file("in")) + " >" + outTarget + " 2>" + quote(streams.file("err"));
    const int raw = std::system(command.c_str());
    if (pipeEnds[1] >= 0) {
        close(pipeEnds[1]);
    }
    ProcessResult result;
    // A crash must show as a failed test, not as some exit status.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out = readFile(streams.file("out"));
    result.err = readFile(streams.file("err"));
    return result;
}

void setEnvironment(const std::string& name, const std::string* value) {
    if (value != nullptr) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace varnok_testing
