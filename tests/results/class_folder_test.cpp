// SPDX-License-Identifier: GPL-3.0-or-later
// A class folder on a web server as drive N:: Apache httpd with WebDAV on 127.0.0.1, and games
// (child processes, each a headless session of its own) filing their rounds into N:\CLASS.REC,
// saving and reading a teacher's file, with the server stopped and with HTTP authentication.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "results/records.h"
#include "tests/results/results_fixture.h"
#include "tests/support/apache_server.h"
#include "toolkit/resources/safe_save.h"
#include "toolkit/toolkit.h"

namespace {

using namespace results_test;
using test_support::ApacheServer;

constexpr const char* kClassFile = "N:\\CLASS.REC";

#define SKIP_WITHOUT_APACHE() \
    if (!test_support::apacheInstalled()) GTEST_SKIP() << "apache2-bin is not installed"

// Starts a child process running `body` in a headless session with drive N: on `url` (each
// child has its own connection and its own reading of ~/.netrc) and drive C: on a copy of the
// game, or on `driveC`; the child's exit status is `body`'s answer.
pid_t startGame(const std::string& url, const std::function<int(plat::HeadlessSession&)>& body,
                const std::string& script = "wait 100000\n", const fs::path& driveC = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    int status = 0;
    {
        test_support::GameCopy folder;
        plat::Options o;
        o.driveC = driveC.empty() ? folder.root.string() : driveC.string();
        o.noSound = true;
        o.driveMappings.emplace_back('N', url);
        plat::HeadlessSession session(o);
        session.script(script);
        session.run([&] {
            tkSetDisplay(4);
            status = body(session);
        });
    }
    ::_exit(status);
}

int exitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int inChildGame(const std::string& url, const std::function<int()>& body) {
    return exitStatus(startGame(url, [&](plat::HeadlessSession&) { return body(); }));
}

// A child game that files `count` rounds into N:\CLASS.REC as the activities do (record
// keeping on, the pupil named prefix + number); its status is the number of rounds filed.
pid_t startClassGame(const std::string& url, char prefix, int count) {
    return startGame(url, [=](plat::HeadlessSession& session) {
        test_support::startGame("Pupil", test_support::Records::prepared);
        std::strcpy(shellState.recordDir, "N:\\");
        std::strcpy(shellState.recordFile, "CLASS.REC");
        shellState.recordKeeping = 1;
        for (int i = 0; i < count; ++i) {
            setRecordText(resultRecord.studentName, (prefix + std::to_string(i)).c_str());
            appendRecord();
        }
        int kept = 0;
        for (const std::string& line : session.traceEvents("file-write"))
            kept += line.find("CLASS.REC") != std::string::npos;
        return kept;
    });
}

// A new record file on the class folder, made as the game makes one (a whole-file save).
int prepareClassFile() {
    return prepareRecordFileAt(kClassFile) == PrepareOutcome::kMadeRecordFile ? 0 : 1;
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORBIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORBIX_ASAN 1
#endif
#endif
#ifdef QUORBIX_ASAN
constexpr bool kForkedGamesCanDeadlock = true;
#else
constexpr bool kForkedGamesCanDeadlock = false;
#endif

struct ClassFolder : ::testing::Test {
    fs::path scratch;
    std::unique_ptr<ApacheServer> server;

    // The pupils' games are forked children of this multithreaded test: under AddressSanitizer
    // a child can inherit its allocator's lock held by another thread and wait for ever. The
    // plain build runs these tests.
    void SetUp() override {
        if (kForkedGamesCanDeadlock)
            GTEST_SKIP() << "forked games may deadlock in AddressSanitizer's allocator";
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

TEST_F(ClassFolder, GamesFilingAtOnceKeepEveryRecordOnceUnderTheRightCount) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(inChildGame(server->classUrl(), prepareClassFile), 0);
    EXPECT_EQ(classFile(), recordFileImage(0, {}));

    constexpr int kGames = 5, kEach = 12;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g)
        games.push_back(startClassGame(server->classUrl(), static_cast<char>('A' + g), kEach));
    for (pid_t game : games) EXPECT_EQ(exitStatus(game), kEach);

    const std::vector<uint8_t> image = classFile();
    EXPECT_EQ(image.size(), kRecordHeaderSize + kGames * kEach * kRecordSize);
    EXPECT_EQ(headerCount(image), kGames * kEach);
    std::map<std::string, int> seen;
    for (const std::string& name : namesIn(image)) ++seen[name];
    for (int g = 0; g < kGames; ++g) {
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(seen[std::string(1, static_cast<char>('A' + g)) + std::to_string(i)], 1);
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
    ASSERT_EQ(inChildGame(server->classUrl(), prepareClassFile), 0);
    for (const char* lost : {"remote-reply", "remote-send"}) {
        SCOPED_TRACE(lost);
        const int status = inChildGame(server->classUrl(), [&] {
            int faults = 0;
            plat::setDosFaultHook([&](std::string_view call) {
                return call == lost && faults++ == 0 ? plat::dos_error::kWriteFault : 0;
            });
            const AppendResult r = appendRecordTo(kClassFile, sampleRecord(lost));
            plat::setDosFaultHook(nullptr);
            return r == AppendResult::kAppended && faults >= 1 ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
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
    const std::vector<uint8_t> problems(1500, 0x5A);
    const int saved = inChildGame(
        server->classUrl(), [&] { return saveFileSafely("N:\\TEACHER.DAT", problems) ? 0 : 1; });
    ASSERT_EQ(saved, 0);
    EXPECT_EQ(test_support::readFile(server->classFolder() / "TEACHER.DAT"), problems);
    test_support::writeFile(server->classFolder() / "Other.dat", {1, 2, 3});

    const int listed = inChildGame(server->classUrl(), [&] {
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
        return back == problems ? 0 : 3;
    });
    EXPECT_EQ(listed, 0);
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
    ASSERT_EQ(inChildGame(server->classUrl(), prepareClassFile), 0);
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
        const int status = inChildGame(server->classUrl(), [&] {
            int questions = 0;
            plat::setCriticalErrorHandler([&](int code, bool) {
                ++questions;
                std::ofstream(asked) << code;
                if (code != plat::dos_error::kNotReady || !retry) return false;
                for (int i = 0; i < 2000 && !test_support::portAnswers(server->port()); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return true;
            });
            const AppendResult r =
                appendRecordTo(kClassFile, sampleRecord(retry ? "Retry" : "Esc"));
            const bool filed = r == AppendResult::kAppended;
            return filed == retry && questions == 1 ? 0 : 1;
        });
        restart.join();
        fs::remove(asked);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"Retry"});
}

int countLines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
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
    const int status = exitStatus(startGame(
        server->classUrl(),
        [](plat::HeadlessSession&) {
            test_support::startGame("Pupil", test_support::Records::prepared);
            if (chooseRecordFile() != 1) return 1;
            return std::string(shellState.recordDir) == "N:\\" &&
                           std::string(shellState.recordFile) == "CLASS.REC"
                       ? 0
                       : 2;
        },
        script));
    EXPECT_EQ(status, 0);
}

// The server stops while a pupil plays three rounds: the first round's append shows the "not
// ready" box (Esc) and then, once, that the rounds are kept on the machine; the next start,
// with the server back, files them in order before the round it plays, and none twice.
TEST_F(ClassFolder, RoundsTheServerMissedAreFiledInOrderOnceItAnswersAgain) {
    SKIP_WITHOUT_APACHE();
    startServer();
    ASSERT_EQ(inChildGame(server->classUrl(), prepareClassFile), 0);
    test_support::GameCopy machine;
    server->stop();
    auto playRounds = [&](char prefix, int count) {
        return [=](plat::HeadlessSession& session) {
            test_support::startGame("Pupil", test_support::Records::prepared);
            std::strcpy(shellState.recordDir, "N:\\");
            std::strcpy(shellState.recordFile, "CLASS.REC");
            shellState.recordKeeping = 1;
            fileUnsentRecords();  // as the start does
            for (int i = 0; i < count; ++i) {
                setRecordText(resultRecord.studentName, (prefix + std::to_string(i)).c_str());
                appendRecord();
            }
            const std::vector<std::string> boxes = session.traceEvents("msgbox");
            return countLines(boxes, "Disk drive is not ready.") * 10 +
                   countLines(boxes, "Saved on this machine; it will be sent to the class folder.");
        };
    };
    EXPECT_EQ(
        exitStatus(startGame(server->classUrl(), playRounds('A', 3),
                             "wait 2\nkey Esc\nwait 2\nkey Enter\nwait 100000\n", machine.root)),
        11);
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{});
    EXPECT_EQ(fs::file_size(machine.root / "UNSENT.LST"), 3 * (1 + 12 + kRecordSize));

    ASSERT_TRUE(server->start());
    EXPECT_EQ(exitStatus(
                  startGame(server->classUrl(), playRounds('B', 1), "wait 100000\n", machine.root)),
              0);
    EXPECT_EQ(namesIn(classFile()), (std::vector<std::string>{"A0", "A1", "A2", "B0"}));
    EXPECT_EQ(headerCount(classFile()), 4);
    EXPECT_FALSE(fs::exists(machine.root / "UNSENT.LST"));
    EXPECT_EQ(
        exitStatus(startGame(server->classUrl(), playRounds('C', 0), "wait 1000\n", machine.root)),
        0);
    EXPECT_EQ(headerCount(classFile()), 4) << "filed twice";
}

// The list kept on the machine may be damaged: the entries whole before the damage are filed,
// in order, and the list goes.
TEST(UnsentRecords, ADamagedListFilesTheEntriesBeforeTheDamage) {
    test_support::GameCopy machine;
    machine.write("CLASS.REC", recordFileImage(0, {}));
    std::vector<uint8_t> list;
    for (const char* name : {"A0", "A1"}) {
        const std::string path = "C:\\CLASS.REC";
        list.push_back(static_cast<uint8_t>(path.size()));
        list.insert(list.end(), path.begin(), path.end());
        const RecordBytes record = encodeRecord(sampleRecord(name));
        list.insert(list.end(), record.begin(), record.end());
    }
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
        const int status = inChildGame(server->classUrl(), [&] {
            return appendRecordTo(kClassFile, sampleRecord(name.c_str())) == AppendResult::kAppended
                       ? 0
                       : 1;
        });
        EXPECT_EQ(status, mode == 0600 ? 0 : 1);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"private"});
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
    const int status = inChildGame(server->classUrl(), [] {
        if (prepareClassFile() != 0) return 1;
        return appendRecordTo(kClassFile, sampleRecord("Ada")) == AppendResult::kAppended ? 0 : 2;
    });
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(status, 0) << server->errorLog();
    EXPECT_EQ(namesIn(classFile()), std::vector<std::string>{"Ada"});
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

}  // namespace
