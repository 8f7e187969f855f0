// The host's printing system: a finished printout, as a PDF, handed to its print command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/printer/printer_internal.h"

extern char** environ;

namespace plat::detail {
namespace fs = std::filesystem;

namespace {
constexpr auto kCommandTimeout = std::chrono::seconds(30);
}

bool runHostPrintCommand(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
    int status = 0;
    for (;;) {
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
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool deliverToHost(const std::string& program, const std::string& destination,
                   std::span<const uint8_t> job) {
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    if (ec) return false;
    std::string pattern = (dir / "quorbix-printout-XXXXXX.pdf").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    const fs::path file = pattern;
    bool ok = writeJobPdf(file, job);
    if (ok) {
        std::vector<std::string> argv = {program, "-t", "Quorbix printout"};
        if (!destination.empty()) argv.insert(argv.end(), {"-d", destination});
        argv.push_back(file.string());
        ok = runHostPrintCommand(argv);
    }
    fs::remove(file, ec);
    return ok;
}

}  // namespace plat::detail
