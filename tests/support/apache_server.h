// SPDX-License-Identifier: GPL-3.0-or-later
// Apache httpd (Debian's apache2-bin) as a test's own process: a class folder served over
// WebDAV (mod_dav, mod_dav_fs) beside a site, on 127.0.0.1 at a free port, from a configuration
// written into a scratch folder; stopped, and started again, by the test. Run as root, the
// server takes the user "nobody", so the class folder and the lock database are made its own.
#pragma once

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace test_support {

constexpr const char* kApacheProgram = "/usr/sbin/apache2";
constexpr const char* kApacheModules = "/usr/lib/apache2/modules";

inline bool apacheInstalled() {
    return ::access(kApacheProgram, X_OK) == 0;
}

inline int freeLocalPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool portAnswers(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

class ApacheServer {
public:
    struct Setup {
        // HTTP Basic authentication on the class folder: a user and its "{SHA}..." password
        // line as htpasswd writes it; empty: no authentication.
        std::string user;
        std::string passwordHash;
        // The class folder's own configuration (the README's), in place of the plain one and
        // its lock database; it may name @CLASS@, @PASSWORDS@ and @LOCKS@.
        std::string classBlock;
    };

    ApacheServer(const std::filesystem::path& scratch, Setup setup)
        : scratch_(scratch), setup_(std::move(setup)), port_(freeLocalPort()) {
        namespace fs = std::filesystem;
        fs::create_directories(site());
        fs::create_directories(classFolder());
        fs::create_directories(scratch_ / "lock");
        fs::permissions(scratch_, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        writeConfig();
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody) {
                for (const fs::path& p : {classFolder(), scratch_ / "lock"})
                    [[maybe_unused]] const int r =
                        ::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid);
            }
        }
    }
    ~ApacheServer() { stop(); }
    ApacheServer(const ApacheServer&) = delete;
    ApacheServer& operator=(const ApacheServer&) = delete;

    // Starts the server and waits until it answers; false when it did not start.
    bool start() {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string conf = (scratch_ / "httpd.conf").string();
            ::execl(kApacheProgram, kApacheProgram, "-f", conf.c_str(), "-DFOREGROUND",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            if (portAnswers(port_)) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        for (int i = 0; i < 300 && portAnswers(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::filesystem::path site() const { return scratch_ / "site"; }
    std::filesystem::path classFolder() const { return site() / "class"; }
    int port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string classUrl() const { return origin() + "/class/"; }
    // The request lines the server took so far ("PUT /class/CLASS.REC HTTP/1.1"), one a line.
    std::string accessLog() const {
        std::ifstream in(scratch_ / "access.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string errorLog() const {
        std::ifstream in(scratch_ / "error.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    static std::string replaced(std::string text, const std::string& what, const std::string& by) {
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += by.size())
            text.replace(at, what.size(), by);
        return text;
    }

    std::string classBlock() const {
        if (!setup_.classBlock.empty()) return setup_.classBlock;
        std::string block = "<Directory \"@CLASS@\">\n  Dav On\n";
        if (setup_.user.empty()) return block + "  Require all granted\n</Directory>\n";
        return block +
               "  AuthType Basic\n  AuthName \"Class folder\"\n"
               "  AuthUserFile \"@PASSWORDS@\"\n  Require valid-user\n</Directory>\n";
    }

    void writeConfig() {
        const std::string s = scratch_.string();
        std::string conf = "ServerRoot \"" + s + "\"\nListen 127.0.0.1:" + std::to_string(port_) +
                           "\nServerName 127.0.0.1\nPidFile \"" + s + "/httpd.pid\"\n" +
                           "DefaultRuntimeDir \"" + s + "\"\nErrorLog \"" + s +
                           "/error.log\"\nLogLevel warn\nCustomLog \"" + s +
                           "/access.log\" \"%r\"\n";
        for (const char* m : {"mpm_event", "authz_core", "authn_core", "authn_file", "auth_basic",
                              "authz_user", "dav", "dav_fs", "dir", "mime", "alias"}) {
            conf += "LoadModule " + std::string(m) + "_module " + kApacheModules + "/mod_" + m +
                    ".so\n";
        }
        if (::geteuid() == 0) conf += "User nobody\nGroup nogroup\n";
        conf +=
            "TypesConfig /dev/null\nAddType application/wasm .wasm\n"
            "AddType text/javascript .js\nAddType text/html .html\n";
        conf += "DocumentRoot \"" + site().string() + "\"\nDirectoryIndex index.html\n";
        conf += "<Directory \"" + site().string() + "\">\n  Require all granted\n</Directory>\n";
        if (setup_.classBlock.empty()) conf += "DavLockDB \"" + s + "/lock/DavLock\"\n";
        conf += replaced(replaced(replaced(classBlock(), "@CLASS@", classFolder().string()),
                                  "@PASSWORDS@", s + "/passwords"),
                         "@LOCKS@", s + "/lock/DavLock");
        std::ofstream(scratch_ / "httpd.conf") << conf;
        if (!setup_.user.empty())
            std::ofstream(scratch_ / "passwords")
                << setup_.user << ":" << setup_.passwordHash << "\n";
    }

    std::filesystem::path scratch_;
    Setup setup_;
    int port_;
    pid_t pid_ = -1;
};

}  // namespace test_support
