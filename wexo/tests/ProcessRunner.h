// The end-to-end tests' view of the platform: running the built wexo as a
// child process, and the few file-system setups that differ between Windows
// and POSIX. ProcessRunnerPosix.cpp and ProcessRunnerWindows.cpp implement it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wexo_test {

struct RunOptions {
    std::vector<std::string> args;  // UTF-8
    std::filesystem::path cwd;
    std::vector<std::string> env;  // NAME=value, besides the inherited ones
    // Keep standard input an open pipe and detect a wait for a key (true), or
    // hand it a line end at once (false).
    bool detectKeyWait = true;
    std::function<void()> whileWaiting;  // called once the tool waits for a key
};

struct RunResult {
    // Standard output with the platform's line end read as "\n": the same
    // text on every platform. A line end that is not the platform's fails
    // the test.
    std::string out;
    std::string err;
    int exitStatus = -1;
    bool waitedForKey = false;
};

// The one process runner of these tests. A process counts as waiting for a
// key when it is alive and silent for a while after it wrote something: every
// wait in wexo follows output that was flushed first. The stand-in's
// LEXORIN_STANDIN_ variables of the test's own environment are not passed on.
RunResult RunWexo(const RunOptions& options);

// A new, empty folder for one test, as an absolute path.
std::filesystem::path MakeTempFolder();

// Gives a folder the hidden attribute. On POSIX a name that begins with "."
// is what makes it hidden, so this changes nothing there.
void MakeHidden(const std::filesystem::path& folder);

// A directory whose parent by wexo's rule (cut at the last "\") does not
// exist, for the tool to run in; empty where there is none: on Windows the
// rule turns a drive's root "C:\" into "C:", the drive's current directory.
std::filesystem::path RootWithoutParent();

}  // namespace wexo_test
