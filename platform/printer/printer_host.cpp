// SPDX-License-Identifier: GPL-3.0-or-later
// The host's programs a printout meets: its print command, which takes a finished printout as
// a PDF; lpstat, which names the default printer; xdg-user-dir, which names the documents
// folder. Each runs without a shell and is waited for a bounded time.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/printer/printer_internal.h"
#include "platform/settings.h"

extern char** environ;

namespace plat::detail {
namespace fs = std::filesystem;

namespace {

constexpr auto kPrintTimeout = std::chrono::seconds(30);
constexpr auto kQuestionTimeout = std::chrono::seconds(5);
constexpr size_t kMostOutput = 64 * 1024;

// The program's environment for a program whose output is read: messages in English.
std::vector<std::string> untranslatedEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        if (entry.rfind("LC_ALL=", 0) == 0 || entry.rfind("LC_MESSAGES=", 0) == 0 ||
            entry.rfind("LANGUAGE=", 0) == 0)
            continue;
        env.emplace_back(entry);
    }
    env.emplace_back("LC_ALL=C");
    return env;
}

std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reads what is there without waiting; false at the end of the output.
bool readAvailable(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, std::min(static_cast<size_t>(n), kMostOutput - output.size()));
            if (output.size() >= kMostOutput) return false;
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

// Waits for the program, reading its output meanwhile; kills it when the time is up.
bool awaitProgram(pid_t pid, int outputFd, std::string* output,
                  std::chrono::steady_clock::duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool reading = outputFd >= 0;
    int status = 0;
    for (;;) {
        if (reading) reading = readAvailable(outputFd, *output);
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (reading) readAvailable(outputFd, *output);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs argv (argv[0] looked up in PATH) with no input. With `output`, its standard output is
// read into it, its standard error discarded and its messages untranslated; without, its
// standard output is discarded.
bool runHostCommand(const std::vector<std::string>& argv, std::string* output,
                    std::chrono::steady_clock::duration timeout) {
    if (argv.empty()) return false;
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const std::vector<std::string> env =
        output ? untranslatedEnvironment() : std::vector<std::string>{};
    std::vector<char*> envp = pointers(env);
    std::vector<char*> args = pointers(argv);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), output ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        ::close(pipeFds[1]);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    }
    const bool ran = spawned == 0 && awaitProgram(pid, pipeFds[0], output, timeout);
    if (output) ::close(pipeFds[0]);
    return ran;
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

bool runHostPrintCommand(const std::vector<std::string>& argv) {
    return runHostCommand(argv, nullptr, kPrintTimeout);
}

bool deliverToHost(const std::string& program, const std::string& destination,
                   std::span<const uint8_t> job, const std::string& title) {
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    if (ec) return false;
    std::string pattern = (dir / "quorbix-printout-XXXXXX.pdf").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    const fs::path file = pattern;
    bool ok = writeJobPdf(file, job, title);
    if (ok) {
        std::vector<std::string> argv = {program, "-t", title};
        if (!destination.empty()) argv.insert(argv.end(), {"-d", destination});
        argv.push_back(file.string());
        ok = runHostPrintCommand(argv);
    }
    fs::remove(file, ec);
    return ok;
}

bool hostDefaultPrinter(std::string& name) {
    // "system default destination: NAME", or "no system default destination".
    std::string said;
    if (!runHostCommand({"lpstat", "-d"}, &said, kQuestionTimeout)) return false;
    constexpr std::string_view kNamed = "default destination:";
    const size_t at = said.find(kNamed);
    if (at == std::string::npos) return false;
    name = firstLine(said.substr(at + kNamed.size()));
    name.erase(0, name.find_first_not_of(' '));
    return !name.empty();
}

fs::path documentsFolder() {
    std::string said;
    if (runHostCommand({"xdg-user-dir", "DOCUMENTS"}, &said, kQuestionTimeout)) {
        const fs::path folder = firstLine(said);
        std::error_code ec;
        if (folder.is_absolute()) fs::create_directories(folder, ec);
        if (folder.is_absolute() && fs::is_directory(folder, ec)) return folder;
    }
    return homeFolder();
}

}  // namespace plat::detail
