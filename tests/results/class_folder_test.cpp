// SPDX-License-Identifier: GPL-3.0-or-later
// A class folder on a web server as drive N:: Apache httpd with WebDAV on 127.0.0.1, and games
// (child processes, each a headless session of its own) filing their rounds into N:\CLASS.REC,
// saving and reading a teacher's file, with the server stopped and with HTTP authentication.
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "results/missed_problems.h"
#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/results/results_fixture.h"
#include "tests/support/apache_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/secret_service.h"
#include "toolkit/resources/safe_save.h"
#include "toolkit/toolkit.h"

extern char** environ;

namespace {

using namespace results_test;
using test_support::ApacheServer;

constexpr const char* kClassFile = "N:\\CLASS.REC";

#define SKIP_WITHOUT_APACHE() \
    if (!test_support::apacheInstalled()) GTEST_SKIP() << "apache2-bin is not installed"

// A pupil's game: this test program started again (exec: the child shares no thread and no
// lock with this multithreaded test), playing `role` (one of `pupilRoles` below) with `args`
// in a headless session of its own: drive N: on the class folder (its own connection, its own
// reading of ~/.netrc and of the keyring), drive C: on a fresh copy of the game or on
// `driveC`. The child's exit status is the role's answer.
struct Pupil {
    Pupil(std::string role, std::vector<std::string> args = {},
          std::string script = "wait 100000\n", fs::path driveC = {})
        : role(std::move(role)),
          args(std::move(args)),
          script(std::move(script)),
          driveC(std::move(driveC)) {}
    std::string role;
    std::vector<std::string> args;
    std::string script;
    fs::path driveC;
};

using PupilRole = int (*)(plat::HeadlessSession&, const std::vector<std::string>&);
const std::map<std::string, PupilRole>& pupilRoles();

constexpr const char* kRoleVariable = "QUORBIX_PUPIL_ROLE";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

pid_t startPupil(const std::string& url, const Pupil& pupil) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> args = {
        "/proc/self/exe",
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "QUORBIX_PUPIL_", 14) != 0) env.emplace_back(*e);
    }
    env.push_back(std::string(kRoleVariable) + "=" + pupil.role);
    env.push_back("QUORBIX_PUPIL_ARGS=" + joinLines(pupil.args));
    env.push_back("QUORBIX_PUPIL_URL=" + url);
    env.push_back("QUORBIX_PUPIL_SCRIPT=" + pupil.script);
    env.push_back("QUORBIX_PUPIL_DRIVE_C=" + pupil.driveC.string());
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    return pid;
}

int exitStatus(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runPupil(const std::string& url, const Pupil& pupil) {
    return exitStatus(startPupil(url, pupil));
}

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// In a pupil's process: plays the role it was started for and ends the process with its answer.
[[noreturn]] void playPupilRole(const std::string& role) {
    const auto found = pupilRoles().find(role);
    int status = 99;  // no such role
    if (found != pupilRoles().end()) {
        status = 0;  // a role ended by the program's end (its script's) has played it through
        const std::vector<std::string> args = splitLines(environmentText("QUORBIX_PUPIL_ARGS"));
        const std::string driveC = environmentText("QUORBIX_PUPIL_DRIVE_C");
        test_support::GameCopy folder;
        plat::Options o;
        o.driveC = driveC.empty() ? folder.root.string() : driveC;
        o.noSound = true;
        o.driveMappings.emplace_back('N', environmentText("QUORBIX_PUPIL_URL"));
        plat::HeadlessSession session(o);
        session.script(environmentText("QUORBIX_PUPIL_SCRIPT"));
        session.run([&] {
            tkSetDisplay(4);
            status = found->second(session, args);
        });
    }
    std::exit(status);
}

// A new record file on the class folder, made as the game makes one (a whole-file save).
int prepareClassFile() {
    return prepareRecordFileAt(kClassFile) == PrepareOutcome::kMadeRecordFile ? 0 : 1;
}

// `count` missed tries of a round.
std::vector<MissedTry> sampleMisses(int count) {
    std::vector<MissedTry> misses(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string problem = std::to_string(i) + "+4=";
        std::copy(problem.begin(), problem.end(), misses[i].problem.begin());
        misses[i].answer[0] = static_cast<char>('4' + i);
    }
    return misses;
}

// The names of the rounds whose misses a file of misses holds, one per miss.
std::vector<std::string> missedBy(const std::vector<uint8_t>& file) {
    std::vector<MissedProblem> misses;
    std::string error;
    std::vector<std::string> names;
    if (!missesOfFile(file, misses, error)) return {"damaged: " + error};
    for (const MissedProblem& m : misses) names.push_back(m.studentName.data());
    return names;
}

// A list of waiting rounds as the queue keeps it: each record of `names` for `path`.
std::vector<uint8_t> unsentList(const std::string& path, const std::vector<std::string>& names) {
    std::vector<uint8_t> list;
    for (const std::string& name : names) {
        list.push_back(static_cast<uint8_t>(path.size()));
        list.insert(list.end(), path.begin(), path.end());
        const RecordBytes record = encodeRecord(sampleRecord(name.c_str()));
        list.insert(list.end(), record.begin(), record.end());
    }
    return list;
}

// A teacher's problem file (as far as the drive is concerned).
std::vector<uint8_t> teachersProblems() {
    return std::vector<uint8_t>(1500, 0x5A);
}

int countLines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

struct ClassFolder : ::testing::Test {
    fs::path scratch;
    std::unique_ptr<ApacheServer> server;

    // A pupil's process plays its role instead of the test.
    void SetUp() override {
        if (const char* role = std::getenv(kRoleVariable)) playPupilRole(role);
    }

    void startServer(ApacheServer::Setup setup = {}) {
        scratch = test_support::makeScratchFolder("quorbix-dav");
        server = std::make_unique<ApacheServer>(scratch, setup);
        ASSERT_TRUE(server->start()) << server->errorLog();
    }
    std::vector<uint8_t> classFile() const {
        return test_support::readFile(server->classFolder() / "CLASS.REC");
    }
    void TearDown() override {
        server.reset();
        if (!scratch.empty()) fs::remove_all(scratch);
    }
};

// The names of game g's pupils begin with this letter.
std::string gamePrefix(int g) {
    std::string prefix = "A";
    prefix[0] = static_cast<char>(prefix[0] + g);
    return prefix;
}

TEST_F(ClassFolder, GamesFilingAtOnceKeepEveryRecordOnceUnderTheRightCount) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    EXPECT_EQ(classFile(), recordFileImage(0, {}));

    constexpr int kGames = 5, kEach = 12;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g)
        games.push_back(startPupil(server->classUrl(),
                                   {"file-rounds", {gamePrefix(g), std::to_string(kEach)}}));
    for (pid_t game : games) EXPECT_EQ(exitStatus(game), kEach);

    const std::vector<uint8_t> image = classFile();
    EXPECT_EQ(image.size(), kRecordHeaderSize + kGames * kEach * kRecordSize);
    EXPECT_EQ(headerCount(image), kGames * kEach);
    std::map<std::string, int> seen;
    for (const std::string& name : namesIn(image)) ++seen[name];
    for (int g = 0; g < kGames; ++g) {
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[gamePrefix(g).append(std::to_string(i))], 1);
    }
    EXPECT_TRUE(fs::is_empty(server->classFolder()) == false);
    for (const auto& entry : fs::directory_iterator(server->classFolder()))
        EXPECT_EQ(entry.path().filename(), "CLASS.REC") << "a save's copy was left behind";
}

// The reply to the write is lost, whether the write reached the server or not: the file is
// read again, and the record stands in it once.
TEST_F(ClassFolder, AWriteWhoseReplyWasLostIsReadAgainAndFiledOnce) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    for (const char* lost : {"remote-reply", "remote-send"}) {
        SCOPED_TRACE(lost);
        EXPECT_EQ(runPupil(server->classUrl(), {"lose-a-reply", {lost}}), 0);
    }
    const std::vector<uint8_t> image = classFile();
    EXPECT_EQ(namesIn(image), (std::vector<std::string>{"remote-reply", "remote-send"}));
    EXPECT_EQ(headerCount(image), 2);
}

// The teacher's file: saved whole (a copy then a replace: readers see the old or the new file),
// listed by the requester's find, and read back by a pupil's game.
TEST_F(ClassFolder, ATeachersFileIsSavedWholeListedAndReadByAPupil) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"save-teachers-file"}), 0);
    EXPECT_EQ(test_support::readFile(server->classFolder() / "TEACHER.DAT"), teachersProblems());
    test_support::writeFile(server->classFolder() / "Other.dat", {1, 2, 3});

    EXPECT_EQ(runPupil(server->classUrl(), {"read-teachers-file"}), 0);
    std::vector<std::string> onServer;
    for (const auto& entry : fs::directory_iterator(server->classFolder()))
        onServer.push_back(entry.path().filename().string());
    std::sort(onServer.begin(), onServer.end());
    EXPECT_EQ(onServer, (std::vector<std::string>{"Other.dat", "TEACHER.DAT"})) << "a copy stayed";
}

// A server that does not answer is a drive not ready: Esc gives the record up with the file as
// it was; Retry tries again (the server is back by then) and files it.
TEST_F(ClassFolder, AServerThatDoesNotAnswerIsADriveNotReadyWithRetry) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    const fs::path asked = scratch / "asked";
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Retry" : "Esc");
        server->stop();
        // The server comes back once the pupil is asked (the child says so with a file).
        std::thread restart([&] {
            for (int i = 0; i < 2000 && !fs::exists(asked); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (retry) server->start();
        });
        const int status =
            runPupil(server->classUrl(),
                     {"answer-not-ready",
                      {retry ? "Retry" : "Esc", asked.string(), std::to_string(server->port())}});
        restart.join();
        fs::remove(asked);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"Retry"});
}

// The teacher chooses the class folder's record file in the requester: its drive entry lists
// the folder, and the file chosen there is the one kept.
TEST_F(ClassFolder, TheRequesterChoosesARecordFileOnTheClassFolder) {
    SKIP_WITHOUT_APACHE();
    startServer();
    test_support::writeFile(server->classFolder() / "CLASS.REC", recordFileImage(0, {}));
    ::chmod((server->classFolder() / "CLASS.REC").c_str(), 0666);
    std::string script = "wait 5\nkey End\n";
    for (int i = 0; i < 13; ++i) script += "key Backspace\n";
    script += "type \"[N:]\"\nkey Enter\nwait 5\nkey End\n";
    for (int i = 0; i < 13; ++i) script += "key Backspace\n";
    script += "type \"CLASS.REC\"\nkey Enter\nwait 1000\n";
    const int status = runPupil(server->classUrl(), {"choose-record-file", {}, script});
    EXPECT_EQ(status, 0);
}

// The server stops while a pupil plays three rounds: the first round's append shows the "not
// ready" box (Esc) and then, once, that the rounds are kept on the machine; the next start,
// with the server back, files them in order before the round it plays, and none twice.
TEST_F(ClassFolder, RoundsTheServerMissedAreFiledInOrderOnceItAnswersAgain) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    test_support::GameCopy machine;
    server->stop();
    const auto rounds = [&](const char* prefix, const char* count, const char* script) {
        return Pupil{"play-rounds", {prefix, count}, script, machine.root};
    };
    EXPECT_EQ(runPupil(server->classUrl(),
                       rounds("A", "3", "wait 2\nkey Esc\nwait 2\nkey Enter\nwait 100000\n")),
              11);
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{});
    EXPECT_EQ(fs::file_size(machine.root / "UNSENT.LST"), 3 * (1 + 12 + kRecordSize));

    ASSERT_TRUE(server->start());
    EXPECT_EQ(runPupil(server->classUrl(), rounds("B", "1", "wait 100000\n")), 0);
    EXPECT_EQ(namesIn(classFile()), (std::vector<std::string>{"A0", "A1", "A2", "B0"}));
    EXPECT_EQ(headerCount(classFile()), 4);
    EXPECT_FALSE(fs::exists(machine.root / "UNSENT.LST"));
    EXPECT_EQ(runPupil(server->classUrl(), rounds("C", "0", "wait 1000\n")), 0);
    EXPECT_EQ(headerCount(classFile()), 4) << "filed twice";
}

// The rounds kept on the machine are filed while the game waits on the main screen, once the
// server answers again, not only at the next round or start; and that costs no request per
// idle pass (the main screen waits here for thousands of them).
TEST_F(ClassFolder, WaitingRoundsAreFiledWhileTheMainScreenWaits) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    test_support::GameCopy machine;
    machine.write("UNSENT.LST", unsentList(kClassFile, {"W0", "W1"}));
    server->stop();
    const fs::path started = scratch / "started";
    const pid_t game =
        startPupil(server->classUrl(), {"wait-on-main-screen",
                                        {started.string(), std::to_string(server->port())},
                                        "wait 4000\n",
                                        machine.root});
    for (int i = 0; i < 2000 && !fs::exists(started); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string requestsBefore = server->accessLog();
    ASSERT_TRUE(server->start());
    EXPECT_EQ(exitStatus(game), 0);
    EXPECT_EQ(namesIn(classFile()), (std::vector<std::string>{"W0", "W1"}));
    EXPECT_FALSE(fs::exists(machine.root / "UNSENT.LST"));
    const std::string log = server->accessLog().substr(requestsBefore.size());
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 40) << log;
}

// The program is killed after it filed the waiting rounds, before the list was rewritten: the
// next start finds each round standing where the list says its last try put it, and files none
// twice.
TEST_F(ClassFolder, AKillAfterFilingWaitingRoundsFilesNoneTwice) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    test_support::GameCopy machine;
    machine.write("UNSENT.LST", unsentList(kClassFile, {"W0", "W1"}));
    EXPECT_EQ(runPupil(server->classUrl(),
                       {"file-waiting-rounds-and-die", {}, "wait 100000\n", machine.root}),
              42);
    EXPECT_EQ(namesIn(classFile()), (std::vector<std::string>{"W0", "W1"}));
    EXPECT_EQ(
        runPupil(server->classUrl(), {"play-rounds", {"B", "1"}, "wait 100000\n", machine.root}),
        0);
    EXPECT_EQ(namesIn(classFile()), (std::vector<std::string>{"W0", "W1", "B0"}));
    EXPECT_EQ(headerCount(classFile()), 3);
    EXPECT_FALSE(fs::exists(machine.root / "UNSENT.LST"));
}

// The problems a pupil missed go to the file of misses beside the class folder's record file,
// for a round filed at once and for one kept on the machine while the server was down.
TEST_F(ClassFolder, TheMissesOfARoundGoBesideTheClassFoldersRecordFile) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(runPupil(server->classUrl(), {"prepare"}), 0);
    test_support::GameCopy machine;
    const auto rounds = [&](const char* prefix, const char* count, const char* script) {
        return Pupil{"play-rounds", {prefix, count, "2"}, script, machine.root};
    };
    EXPECT_EQ(runPupil(server->classUrl(), rounds("M", "1", "wait 100000\n")), 0);
    server->stop();
    EXPECT_EQ(runPupil(server->classUrl(),
                       rounds("Q", "1", "wait 2\nkey Esc\nwait 2\nkey Enter\nwait 100000\n")),
              11);
    ASSERT_TRUE(server->start());
    EXPECT_EQ(runPupil(server->classUrl(), rounds("R", "0", "wait 100000\n")), 0);
    EXPECT_EQ(namesIn(classFile()), (std::vector<std::string>{"M0", "Q0"}));
    EXPECT_EQ(missedBy(test_support::readFile(server->classFolder() / "CLASS.MIS")),
              (std::vector<std::string>{"M0", "M0", "Q0", "Q0"}));
}

// The list kept on the machine may be damaged: the entries whole before the damage are filed,
// in order, and the list goes.
TEST(UnsentRecords, ADamagedListFilesTheEntriesBeforeTheDamage) {
    test_support::GameCopy machine;
    machine.write("CLASS.REC", recordFileImage(0, {}));
    std::vector<uint8_t> list = unsentList("C:\\CLASS.REC", {"A0", "A1"});
    for (const uint8_t damage : {200, 12}) list.push_back(damage);  // too long, cut short
    machine.write("UNSENT.LST", list);
    plat::HeadlessSession session(machine.options());
    session.run([] {
        tkSetDisplay(4);
        EXPECT_EQ(fileUnsentRecords(), 0);
    });
    EXPECT_EQ(namesIn(test_support::readFile(machine.path("CLASS.REC"))),
              (std::vector<std::string>{"A0", "A1"}));
    EXPECT_FALSE(fs::exists(machine.root / "UNSENT.LST"));
}

// HTTP Basic authentication: the password comes from ~/.netrc, and only while no one else may
// read it.
TEST_F(ClassFolder, TheServersPasswordComesFromAPrivateNetrc) {
    SKIP_WITHOUT_APACHE();
    startServer({"teacher", "{SHA}hIDHlLr7WFF6r45uWifKjP1dVos=", {}});
    const fs::path home = scratch / "home";
    fs::create_directories(home);
    test_support::writeFile(server->classFolder() / "CLASS.REC", recordFileImage(0, {}));
    ::chmod((server->classFolder() / "CLASS.REC").c_str(), 0666);
    const std::string netrc = "machine 127.0.0.1 login teacher password chalk42\n";
    std::ofstream(home / ".netrc") << netrc;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    for (const mode_t mode : {0644, 0600}) {
        SCOPED_TRACE(mode);
        ::chmod((home / ".netrc").c_str(), mode);
        const std::string name = mode == 0600 ? "private" : "shared";
        const int status = runPupil(server->classUrl(), {"file-a-round", {name}});
        EXPECT_EQ(status, mode == 0600 ? 0 : 1);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"private"});
}

// HTTP Basic authentication with the login in the desktop's keyring (a Secret Service of the
// test's own, the login stored as the README says): used only for the server it was stored for
// (its port too), and a desktop without a session bus just has no keyring.
TEST_F(ClassFolder, TheServersPasswordComesFromTheKeyring) {
    SKIP_WITHOUT_APACHE();
    if (!test_support::secretServiceInstalled())
        GTEST_SKIP() << "dbus-daemon, gnome-keyring or libsecret-tools is not installed";
    startServer({"teacher", "{SHA}hIDHlLr7WFF6r45uWifKjP1dVos=", {}});
    test_support::writeFile(server->classFolder() / "CLASS.REC", recordFileImage(0, {}));
    ::chmod((server->classFolder() / "CLASS.REC").c_str(), 0666);
    test_support::SecretService keyring(scratch);
    ASSERT_TRUE(keyring.start());
    const std::string port = std::to_string(server->port());
    const std::string otherPort = std::to_string(server->port() + 1);
    ASSERT_TRUE(keyring.store("127.0.0.1", "http", otherPort, "teacher", "wrong"));
    const fs::path home = scratch / "home";  // no .netrc
    fs::create_directories(home);
    test_support::ScopedEnv env;
    env.set("HOME", home.string());
    env.set("XDG_RUNTIME_DIR", scratch.string());  // no bus there
    const struct {
        const char* name;
        bool stored;  // the login for this port is in the keyring
        bool bus;
        bool filed;
    } cases[] = {
        {"other port", false, true, false},
        {"no bus", true, false, false},
        {"keyring", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            ASSERT_TRUE(keyring.store("127.0.0.1", "http", port, "teacher", "chalk42"));
        }
        env.set("DBUS_SESSION_BUS_ADDRESS",
                c.bus ? std::optional<std::string>(keyring.busAddress()) : std::nullopt);
        EXPECT_EQ(runPupil(server->classUrl(), {"file-a-round", {c.name}}), c.filed ? 0 : 1);
    }
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"keyring"});
}

// The README's Apache configuration for a class folder, as it stands there, with the scratch
// folders in place of the server's.
std::string readmeClassBlock() {
    std::ifstream in(std::string(QUORBIX_SOURCE_DIR) + "/README.md");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t marker = text.find("<!-- class-folder-config");
    const size_t start = text.find("```apache\n", marker);
    const size_t end = text.find("```\n", start + 10);
    if (marker == std::string::npos || start == std::string::npos || end == std::string::npos)
        return {};
    std::string block = text.substr(start + 10, end - start - 10);
    const std::pair<std::string, std::string> places[] = {
        {"/var/lib/apache2/dav/lockdb", "@LOCKS@"},
        {"/etc/apache2/class.passwords", "@PASSWORDS@"},
        {"/srv/class", "@CLASS@"}};
    for (const auto& [from, to] : places) {
        for (size_t at = 0; (at = block.find(from, at)) != std::string::npos; at += to.size())
            block.replace(at, from.size(), to);
    }
    return block;
}

TEST_F(ClassFolder, TheReadmesApacheConfigurationServesAClassFolderAsWritten) {
    SKIP_WITHOUT_APACHE();
    const std::string block = readmeClassBlock();
    ASSERT_NE(block.find("Dav On"), std::string::npos) << "no configuration in the README";
    startServer({"teacher", "{SHA}hIDHlLr7WFF6r45uWifKjP1dVos=", block});
    const fs::path home = scratch / "home";
    fs::create_directories(home);
    std::ofstream(home / ".netrc") << "machine 127.0.0.1 login teacher password chalk42\n";
    ::chmod((home / ".netrc").c_str(), 0600);
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const int status = runPupil(server->classUrl(), {"prepare-and-file", {"Ada"}});
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(status, 0) << server->errorLog();
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"Ada"});
}

// A program that ended without its ending (killed) left its mirror: the next program that maps
// a class folder removes the mirrors of ended programs, and leaves a running program's mirror,
// another user's, and anything planted in their place (a link) alone.
TEST(ClassFolderMirror, TheMirrorsOfEndedProgramsAreRemovedAtTheStart) {
    const test_support::ScratchFolder tmp("quorbix-mirrors");
    const fs::path planted = tmp.root / "planted";
    fs::create_directories(planted / "keep");
    pid_t ended = 0;
    char* noArgs[] = {const_cast<char*>("/bin/true"), nullptr};
    ASSERT_EQ(::posix_spawn(&ended, "/bin/true", nullptr, nullptr, noArgs, environ), 0);
    ASSERT_EQ(exitStatus(ended), 0);
    const std::string mirror = "quorbix-drive-";
    const fs::path stale = tmp.root / (mirror + std::to_string(ended) + "-a1b2c3");
    const fs::path running = tmp.root / (mirror + std::to_string(::getppid()) + "-d4e5f6");
    const fs::path link = tmp.root / (mirror + std::to_string(ended) + "-link00");
    const fs::path other = tmp.root / "quorbix-drive-x-abcdef";
    const fs::path othersMirror = tmp.root / (mirror + std::to_string(ended) + "-g7h8i9");
    for (const fs::path& folder : {stale / "CLASS.REC", running / "CLASS.REC", other, othersMirror})
        fs::create_directories(folder);
    // Another user's (where the test may give it away).
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (nobody) {
        EXPECT_EQ(::chown(othersMirror.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    fs::create_directory_symlink(planted, link);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.root.c_str(), 1);
    {
        plat::Options o;
        test_support::GameCopy game;
        o.driveC = game.root.string();
        o.driveMappings.emplace_back('N', "http://127.0.0.1:9/class/");
        plat::HeadlessSession session(o);
        session.run([] {});
    }
    if (oldTmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running / "CLASS.REC"));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(planted / "keep"));
    EXPECT_EQ(fs::exists(othersMirror), nobody != nullptr);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp.root))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), nobody ? 5u : 4u) << "the program's own mirror stayed";
}

TEST(ClassFolderAddress, AnAddressNeverCarriesAPassword) {
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"https://school.example/class/", true},
        {"http://127.0.0.1:8080/class", true},
        {"https://teacher:secret@school.example/class/", false},
        {"https:///class/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(plat::isClassFolderAddress(c.text));
        EXPECT_EQ(plat::classFolderAddressFault(c.text) == nullptr, c.taken);
    }
}

// ---------------------------------------------------------------------------------------------
// What the pupils' games do, each in a process of its own.

void keepRecordsOnTheClassFolder() {
    test_support::startGame("Pupil", test_support::Records::prepared);
    std::strcpy(shellState.recordDir, "N:\\");
    std::strcpy(shellState.recordFile, "CLASS.REC");
    shellState.recordKeeping = 1;
}

// Files `count` rounds into N:\CLASS.REC as the activities do (record keeping on, the pupil
// named prefix + number): the number of rounds filed.
int fileRounds(plat::HeadlessSession& session, const std::vector<std::string>& args) {
    keepRecordsOnTheClassFolder();
    for (int i = 0; i < std::stoi(args.at(1)); ++i) {
        setRecordText(resultRecord.studentName, (args.at(0) + std::to_string(i)).c_str());
        appendRecord();
    }
    return countLines(session.traceEvents("file-write"), "CLASS.REC");
}

// As fileRounds after the start's filing of the waiting rounds, each round with args[2] misses
// (none unless given): the "not ready" boxes seen times ten, plus the "Saved on this machine"
// boxes.
int playRounds(plat::HeadlessSession& session, const std::vector<std::string>& args) {
    keepRecordsOnTheClassFolder();
    fileUnsentRecords();  // as the start does
    const std::vector<MissedTry> misses = sampleMisses(args.size() > 2 ? std::stoi(args[2]) : 0);
    for (int i = 0; i < std::stoi(args.at(1)); ++i) {
        setRecordText(resultRecord.studentName, (args.at(0) + std::to_string(i)).c_str());
        appendRecord(misses);
    }
    const std::vector<std::string> boxes = session.traceEvents("msgbox");
    return countLines(boxes, "Disk drive is not ready.") * 10 +
           countLines(boxes, "Saved on this machine; it will be sent to the class folder.");
}

// The first reply of the kind named is lost; the record must be filed all the same.
int loseAReply(plat::HeadlessSession&, const std::vector<std::string>& args) {
    const std::string lost = args.at(0);
    int faults = 0;
    plat::setDosFaultHook([&](std::string_view call) {
        return call == lost && faults++ == 0 ? plat::dos_error::kWriteFault : 0;
    });
    const AppendResult r = appendRecordTo(kClassFile, sampleRecord(lost.c_str()));
    plat::setDosFaultHook(nullptr);
    return r == AppendResult::kAppended && faults >= 1 ? 0 : 1;
}

int saveTeachersFile(plat::HeadlessSession&, const std::vector<std::string>&) {
    return saveFileSafely("N:\\TEACHER.DAT", teachersProblems()) ? 0 : 1;
}

// The requester's find lists OTHER.DAT and TEACHER.DAT, and the teacher's file reads back.
int readTeachersFile(plat::HeadlessSession&, const std::vector<std::string>&) {
    std::vector<std::string> names;
    plat::DosFindState find;
    plat::DosFindData data;
    for (plat::DosResult r = plat::dosFindFirst("N:\\*.DAT", 0, find, data); r.ok();
         r = plat::dosFindNext(find, data))
        names.push_back(data.name);
    if (names != std::vector<std::string>{"OTHER.DAT", "TEACHER.DAT"}) return 1;
    const plat::DosResult opened = plat::dosOpen("N:\\teacher.dat", plat::OpenMode::read);
    if (!opened.ok()) return 2;
    std::vector<uint8_t> back(2000);
    const plat::DosResult read = plat::dosRead(opened.value, back);
    plat::dosClose(opened.value);
    back.resize(static_cast<size_t>(read.value));
    return back == teachersProblems() ? 0 : 3;
}

// Files a round while the server is down; the "not ready" box is answered Esc, or Retry once
// the server answers on port args[2] again. The file args[1] says that the pupil was asked.
int answerNotReady(plat::HeadlessSession&, const std::vector<std::string>& args) {
    const bool retry = args.at(0) == "Retry";
    const std::string asked = args.at(1);
    const int port = std::stoi(args.at(2));
    int questions = 0;
    plat::setCriticalErrorHandler([&](int code, bool) {
        ++questions;
        std::ofstream(asked) << code;
        if (code != plat::dos_error::kNotReady || !retry) return false;
        for (int i = 0; i < 2000 && !test_support::portAnswers(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    });
    const AppendResult r = appendRecordTo(kClassFile, sampleRecord(args.at(0).c_str()));
    const bool filed = r == AppendResult::kAppended;
    return filed == retry && questions == 1 ? 0 : 1;
}

int chooseTheRecordFile(plat::HeadlessSession&, const std::vector<std::string>&) {
    test_support::startGame("Pupil", test_support::Records::prepared);
    if (chooseRecordFile() != 1) return 1;
    return std::string(shellState.recordDir) == "N:\\" &&
                   std::string(shellState.recordFile) == "CLASS.REC"
               ? 0
               : 2;
}

// The start found the class folder silent (args[0] is made to say so); the main screen then
// waits, once the server answers again, until the script ends.
int waitOnTheMainScreen(plat::HeadlessSession&, const std::vector<std::string>& args) {
    keepRecordsOnTheClassFolder();
    fileUnsentRecords();  // as the start does
    std::ofstream(args.at(0)) << "started";
    const int port = std::stoi(args.at(1));
    for (int i = 0; i < 2000 && !test_support::portAnswers(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    runMainScreen();
    return 0;
}

// Files the waiting rounds and is killed (ends at once) when it comes to rewriting the list
// after both rounds' writes were answered.
int fileWaitingRoundsAndDie(plat::HeadlessSession&, const std::vector<std::string>&) {
    int answered = 0;
    plat::setDosFaultHook([&](std::string_view call) {
        answered += call == "remote-reply";
        if (answered >= 2 && (call == "replace" || call == "delete")) ::_exit(42);
        return 0;
    });
    fileUnsentRecords();
    return 1;
}

int prepare(plat::HeadlessSession&, const std::vector<std::string>&) {
    return prepareClassFile();
}

// Files the record of args[0]: 0 when it was filed.
int fileARound(plat::HeadlessSession&, const std::vector<std::string>& args) {
    return appendRecordTo(kClassFile, sampleRecord(args.at(0).c_str())) == AppendResult::kAppended
               ? 0
               : 1;
}

int prepareAndFile(plat::HeadlessSession& session, const std::vector<std::string>& args) {
    if (prepareClassFile() != 0) return 2;
    return fileARound(session, args);
}

const std::map<std::string, PupilRole>& pupilRoles() {
    static const std::map<std::string, PupilRole> roles = {
        {"prepare", prepare},
        {"file-rounds", fileRounds},
        {"play-rounds", playRounds},
        {"lose-a-reply", loseAReply},
        {"save-teachers-file", saveTeachersFile},
        {"read-teachers-file", readTeachersFile},
        {"answer-not-ready", answerNotReady},
        {"choose-record-file", chooseTheRecordFile},
        {"file-a-round", fileARound},
        {"prepare-and-file", prepareAndFile},
        {"wait-on-main-screen", waitOnTheMainScreen},
        {"file-waiting-rounds-and-die", fileWaitingRoundsAndDie},
    };
    return roles;
}

}  // namespace
