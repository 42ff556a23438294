// The end-to-end tests' process runner and file-system setups on POSIX:
// fork and exec, with pipes for the three standard streams.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "ProcessRunner.h"

// Declared here because the child gets an explicit envp built from this list instead of inheriting
// the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace wexo_test {

RunResult RunWexo(const RunOptions& options) {
    RunResult result;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "pipe failed";
        return result;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // 16 is the length of "LEXORIN_STANDIN_", so only entries with that prefix are dropped;
        // entries from options.env are appended afterwards and are kept even when they carry the
        // prefix.
        if (std::strncmp(*e, "LEXORIN_STANDIN_", 16) != 0) {
            env.emplace_back(*e);
        }
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<std::string> args = options.args;
    // WEXO_BINARY becomes argv[0] and is also the path execve runs, so no PATH search takes place.
    args.insert(args.begin(), WEXO_BINARY);
    std::vector<char*> argv, envp;
    // argv and envp point into the args and env strings, which must stay unchanged until execve.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    for (std::string& e : env)
        envp.push_back(&e[0]);
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child closes all six originals after dup2; keeping in[1] open here would stop its
        // standard input from ever reaching end of file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        if (chdir(options.cwd.c_str()) == 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        // Reached when chdir or execve fails, so the parent sees exit status 127.
        _exit(127);
    }
    // The parent drops the child's ends so that reads report end of file once the child has
    // exited.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Makes a write to a child that already closed standard input fail instead of ending the test
    // process.
    signal(SIGPIPE, SIG_IGN);
    if (!options.detectKeyWait) {
        (void)!write(in[1], "\n", 1);
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    auto lastOutput = Clock::now();
    bool keySent = !options.detectKeyWait;
    int status = 0;
    bool exited = false;
    bool outOpen = true, errOpen = true;
    // Runs until both pipes are at end of file and the child is reaped, or 60 seconds have passed.
    while (Clock::now() < deadline && (outOpen || errOpen || !exited)) {
        // A closed pipe is left out, so that poll does not report it again.
        pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        // The 50 ms timeout is the loop's tick for checking exit and silence even when nothing
        // arrives.
        poll(fds, 2, 50);
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            bool& open = k == 0 ? outOpen : errOpen;
            if (n <= 0) {
                open = false;
            } else {
                (k == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
                lastOutput = Clock::now();
            }
        }
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
        }
        // Output on either stream resets the silence clock, but only stdout output arms it. For
        // example, stdout text at t=0 and no more bytes: after about 700 ms the newline is sent,
        // once.
        if (!exited && !keySent && !result.out.empty() &&
            Clock::now() - lastOutput > std::chrono::milliseconds(700)) {
            result.waitedForKey = true;
            if (options.whileWaiting)
                options.whileWaiting();
            (void)!write(in[1], "\n", 1);
            keySent = true;
        }
        if (!outOpen && !errOpen && exited)
            break;
    }
    close(in[1]);
    close(out[0]);
    close(err[0]);
    // On timeout exitStatus stays -1.
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "wexo did not end";
        return result;
    }
    // A death by signal reads as 128 plus the signal, e.g. SIGKILL (9) gives 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

fs::path MakeTempFolder() {
    const std::string pattern = (fs::temp_directory_path() / "wexo-run-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return fs::path();
    }
    // canonical resolves any symlink in the temporary directory's path.
    return fs::canonical(name.data());
}

void MakeHidden(const fs::path&) {}

fs::path RootWithoutParent() {
    return "/";
}

}  // namespace wexo_test
