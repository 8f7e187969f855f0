// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop keyring of the test's own: a D-Bus session bus (dbus-daemon) in a scratch folder,
// which starts no services, and GNOME Keyring's Secret Service on it, its login collection made and
// unlocked with a password of the test's, a home and runtime folder of their own; logins stored
// with secret-tool as a teacher stores them. Both daemons are the test's children, stopped with it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kKeyringDaemon = "/usr/bin/gnome-keyring-daemon";
constexpr const char* kSecretTool = "/usr/bin/secret-tool";

inline bool secretServiceInstalled() {
    return ::access(kDbusDaemon, X_OK) == 0 && ::access(kKeyringDaemon, X_OK) == 0 &&
           ::access(kSecretTool, X_OK) == 0;
}

class SecretService {
public:
    explicit SecretService(const std::filesystem::path& scratch)
        : home_(scratch / "keyring-home"),
          runtime_(scratch / "keyring-run"),
          busConfig_(scratch / "session-bus.conf"),
          address_("unix:path=" + (scratch / "session-bus").string()) {
        std::filesystem::create_directories(home_);
        std::filesystem::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
        writeBusConfig();
    }
    ~SecretService() {
        for (pid_t pid : {keyring_, bus_}) {
            if (pid <= 0) continue;
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    SecretService(const SecretService&) = delete;
    SecretService& operator=(const SecretService&) = delete;

    // Starts the bus and the keyring; true once the keyring takes a login.
    bool start() {
        bus_ = spawn({kDbusDaemon, "--nofork", "--config-file=" + busConfig_.string()}, "");
        keyring_ = spawn({kKeyringDaemon, "--foreground", "--unlock", "--components=secrets"},
                         "keyring password");
        for (int i = 0; i < 400; ++i) {
            if (store("quorbix-test", "probe", "0", "probe", "probe")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // `secret-tool store --label=... server S protocol P port N user U`, the password on its
    // standard input; true when it was stored.
    bool store(const std::string& server, const std::string& protocol, const std::string& port,
               const std::string& user, const std::string& password) {
        const pid_t tool = spawn({kSecretTool, "store", "--label=Class folder", "server", server,
                                  "protocol", protocol, "port", port, "user", user},
                                 password);
        int status = 0;
        return tool > 0 && ::waitpid(tool, &status, 0) == tool && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    // DBUS_SESSION_BUS_ADDRESS of the games that are to use this keyring.
    const std::string& busAddress() const { return address_; }

private:
    // A session bus that starts no service of its own (the desktop's would start another
    // keyring, one without the login collection, for a client that comes before ours).
    void writeBusConfig() const {
        std::ofstream(busConfig_)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>"
            << address_
            << "</listen>\n  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
               "  </policy>\n</busconfig>\n";
    }

    // Starts `args` with this keyring's environment, `input` on its standard input.
    pid_t spawn(std::vector<std::string> args, const std::string& input) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0 &&
                entry.rfind("DBUS_", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("HOME=" + home_.string());
        env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        for (std::string& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
        ::signal(SIGPIPE, SIG_IGN);  // a child that ends before it reads its input
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[0]);
        [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], input.data(), input.size());
        ::close(pipeFds[1]);
        return pid;
    }

    std::filesystem::path home_;
    std::filesystem::path runtime_;
    std::filesystem::path busConfig_;
    std::string address_;
    pid_t bus_ = -1;
    pid_t keyring_ = -1;
};

}  // namespace test_support
