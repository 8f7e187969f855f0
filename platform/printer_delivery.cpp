// Where finished printouts go: files in the printouts folder (the bytes and a readable form),
// or the host's printing system through its print command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dos_internal.h"
#include "platform/printer_internal.h"

// A finished job leaves in one of two ways, and each answers only when it is done. The folder
// delivery writes the exact bytes, then the text or picture, then the PDF, all under one new
// number. The host delivery renders a PDF into a temporary file, runs the print command on it and
// deletes the file after the command has ended or been given up.
extern char** environ;

namespace plat::detail {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "printout-";
constexpr auto kCommandTimeout = std::chrono::seconds(30);

bool writeBytes(const fs::path& path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    // fclose() writes out what is still buffered, so a full disk may show only here. It stands
    // first so that the file is closed after a short write too.
    return std::fclose(file) == 0 && written;
}

// Renders the job beside `base` (its extension replaced): the PDF, and the plain text or the
// picture of the dots; `pdf` receives the PDF's path.
bool writeReadable(const fs::path& base, std::span<const uint8_t> job, fs::path& pdf) {
    fs::path other;
    if (jobHasGraphics(job)) {
        other = fs::path(base).replace_extension(".png");
        if (!writePrintedPng(other, renderGraphicsJob(job))) return false;
    } else {
        other = fs::path(base).replace_extension(".txt");
        const std::string text = renderTextJob(job);
        if (!writeBytes(other, text.data(), text.size())) return false;
    }
    // Set before the PDF is written, so that after a failure the caller knows which path to
    // remove.
    pdf = fs::path(base).replace_extension(".pdf");
    if (writeJobPdf(pdf, job)) return true;
    std::error_code ec;
    fs::remove(other, ec);
    return false;
}

// The highest NNNN of the "printout-NNNN.*" names in the folder (0 when there are none).
int highestPrintoutNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    // With the error code forms a folder that cannot be read ends the loop and does not throw.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        int n = 0;
        size_t i = std::char_traits<char>::length(kPrefix);
        // The bound keeps n at 999'999'999 at most, which fits an int. "printout-0012.txt" gives
        // 12, and a name without digits gives 0.
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && n < 100'000'000; ++i) {
            n = n * 10 + (name[i] - '0');
        }
        highest = std::max(highest, n);
    }
    return highest;
}

std::string numbered(int n) {
    char name[32];
    // Four digits are the least, not the most: 12345 gives "printout-12345".
    std::snprintf(name, sizeof name, "%s%04d", kPrefix, n);
    return name;
}

}  // namespace

bool printoutsFolderReady(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Judged by what is there now and not by the result of the creation, so a folder that existed
    // already is fine.
    return fs::is_directory(folder, ec) && hostWritable(folder);
}

bool deliverToFolder(const fs::path& folder, std::span<const uint8_t> job, fs::path& shown) {
    if (!printoutsFolderReady(folder)) return false;
    // One above the highest number and not the first gap: with 0001 and 0003 present the job
    // becomes 0004. All files of a job share the number.
    const fs::path base = folder / numbered(highestPrintoutNumber(folder) + 1);
    const fs::path raw = fs::path(base).replace_extension(".prn");
    if (writeBytes(raw, job.data(), job.size()) && writeReadable(base, job, shown)) return true;
    std::error_code ec;
    fs::remove(raw, ec);
    if (!shown.empty()) fs::remove(shown, ec);
    return false;
}

bool runHostPrintCommand(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers lead into argv's strings, which must stay unchanged until the spawn. The null
    // added below ends the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp() returns the error number itself and does not use -1 with errno.
    if (spawned != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
    int status = 0;
    for (;;) {
        // WNOHANG gives 0 while the command still runs; the loop then looks again after 5 ms.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return false;
        // A command past the deadline is killed and then waited for, so that no zombie process
        // stays behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A command ended by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool deliverToHost(const std::string& program, const std::string& destination,
                   std::span<const uint8_t> job) {
    std::error_code ec;
    const fs::path dir = fs::temp_directory_path(ec);
    if (ec) return false;
    std::string pattern = (dir / "quorbix-printout-XXXXXX.pdf").string();
    // The 4 is the length of ".pdf", which stays behind the replaced X's. The call writes the real
    // name into pattern, so the path is taken from it only afterwards.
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
    // Deleted as soon as the command is over, so the command must have read or copied the file
    // before it exits.
    fs::remove(file, ec);
    return ok;
}

}  // namespace plat::detail
