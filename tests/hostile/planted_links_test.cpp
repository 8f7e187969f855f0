// SPDX-License-Identifier: GPL-3.0-or-later
// Links planted at the names of the program's temporary files (any pupil can write the class
// folder) are never written through: the file they point at stays as it was and the saved file
// is a plain file of its own. A saved file keeps the permissions of the one it replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "results/record_export.h"
#include "results/records.h"
#include "tests/hostile/hostile_support.h"
#include "tests/results/results_fixture.h"
#include "tests/support/game_copy.h"
#include "tests/support/record_tools_run.h"
#include "toolkit/resources/safe_save.h"

namespace {

using namespace hostile_test;

// The process's umask for one test.
struct Umask {
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

class PlantedLinks : public ::testing::Test {
protected:
    const test_support::ScratchFolder folder_{"quorbix-hostile-links"};
    const fs::path& root_ = folder_.root;
    Victim victim_{root_};
};

// ---- the record tools

std::vector<uint8_t> recordFile() {
    return results_test::recordFileImage(1, {results_test::sampleRecord("Ann", 4, 3)});
}

int runTool(const std::string& tool, const fs::path& in, const fs::path& out) {
    std::string said;
    return test_support::runRecordTool({tool, in.string(), out.string()}, said);
}

TEST_F(PlantedLinks, TheRecordToolsNeverWriteThroughALinkAtTheirTemporary) {
    const std::vector<uint8_t> bytes = recordFile();
    writeFile(root_ / "CLASS.REC", std::string(bytes.begin(), bytes.end()));
    for (const char* tool : {"--export-records", "--report"}) {
        const fs::path out = root_ / (std::string(tool) == "--report" ? "class.pdf" : "class.csv");
        victim_.plantAt(fs::path(out.string() + ".partial-" + std::to_string(::getpid())));
        EXPECT_EQ(runTool(tool, root_ / "CLASS.REC", out), 0) << tool;
        EXPECT_TRUE(victim_.untouched()) << tool;
        EXPECT_TRUE(isRegularFile(out)) << tool;
        EXPECT_GT(fs::file_size(out), 100u) << tool;
    }
}

// The output keeps the permissions of the file it replaces (a teacher's export on a class
// drive stays readable by the pupils); a new one has 0666 less the umask.
TEST_F(PlantedLinks, TheRecordToolsKeepTheOutputsPermissions) {
    const Umask umask(077);
    const std::vector<uint8_t> bytes = recordFile();
    writeFile(root_ / "CLASS.REC", std::string(bytes.begin(), bytes.end()));
    writeFile(root_ / "kept.csv", "old");
    fs::permissions(root_ / "kept.csv", static_cast<fs::perms>(0644));
    ASSERT_EQ(runTool("--export-records", root_ / "CLASS.REC", root_ / "kept.csv"), 0);
    EXPECT_EQ(modeOf(root_ / "kept.csv"), 0644u);
    ASSERT_EQ(runTool("--export-records", root_ / "CLASS.REC", root_ / "new.csv"), 0);
    EXPECT_EQ(modeOf(root_ / "new.csv"), 0600u);
}

// ---- the game's safe saves ("NAME.$$$")

class SafeSaves : public PlantedLinks {
protected:
    SafeSaves() {
        plat::Options o;
        o.driveC = root_.string();
        session_ = std::make_unique<plat::HeadlessSession>(o);
    }
    std::unique_ptr<plat::HeadlessSession> session_;
};

// A teacher's problem file saved on a class drive keeps its permissions, whatever the umask.
TEST_F(SafeSaves, ASavedFileKeepsThePermissionsOfTheFileItReplaces) {
    const Umask umask(077);
    writeFile(root_ / "MINE" / "TEST.DAT", "old");
    fs::permissions(root_ / "MINE" / "TEST.DAT", static_cast<fs::perms>(0644));
    const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
    ASSERT_TRUE(saveFileSafely("C:\\MINE\\TEST.DAT", bytes));
    EXPECT_EQ(readText(root_ / "MINE" / "TEST.DAT"), "new");
    EXPECT_EQ(modeOf(root_ / "MINE" / "TEST.DAT"), 0644u);
}

// A link that appears at the copy's name after the old copy was removed (a pupil racing the
// save) makes the save fail; the file it points at and the saved file stay as they were.
TEST_F(SafeSaves, ALinkPlantedAtTheCopysNameIsNeverWrittenThrough) {
    writeFile(root_ / "MINE" / "TEST.DAT", "old");
    const Victim inDrive(root_ / "MINE");
    plat::setDosFaultHook([&](std::string_view call) {
        if (call == "create" && !fs::exists(fs::symlink_status(root_ / "MINE" / "TEST.$$$")))
            inDrive.plantAt(root_ / "MINE" / "TEST.$$$");
        return 0;
    });
    const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
    EXPECT_FALSE(saveFileSafely("C:\\MINE\\TEST.DAT", bytes));
    plat::setDosFaultHook(nullptr);
    EXPECT_TRUE(inDrive.untouched());
    EXPECT_TRUE(isRegularFile(root_ / "MINE" / "TEST.DAT"));
    EXPECT_EQ(readText(root_ / "MINE" / "TEST.DAT"), "old");
}

// ---- the platform's own temporaries: copy-ups, the hidden list, the configuration file

struct TemporaryCase {
    const char* name;
    const char* temporary;  // under the user's folder
    const char* saved;      // the file the temporary becomes
    std::function<bool(const fs::path& user)> write;
};

class PlatformTemporaries : public PlantedLinks,
                            public ::testing::WithParamInterface<TemporaryCase> {};

TEST_P(PlatformTemporaries, ALinkAtTheTemporaryIsNeverWrittenThrough) {
    const TemporaryCase& c = GetParam();
    const fs::path user = root_ / "user";
    writeFile(root_ / "installed" / "grafinfo", "\x04");
    writeFile(root_ / "installed" / "CLASS.REC", "records");
    writeFile(root_ / "installed" / "DATA" / "SUB1.DAT", "sums");
    victim_.plantAt(user / c.temporary);
    EXPECT_TRUE(c.write(user));
    EXPECT_TRUE(victim_.untouched());
    EXPECT_TRUE(isRegularFile(user / c.saved));
}

// Drive C: as the user's folder over the installed data, for one call.
bool onLayeredDrive(const fs::path& user, const std::function<bool()>& call) {
    plat::Options o;
    o.driveC = user.string();
    o.installedData = (user.parent_path() / "installed").string();
    const plat::HeadlessSession session(o);
    return call();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlatformTemporaries,
    ::testing::Values(TemporaryCase{"CopyUp", "CLASS.REC.copy", "CLASS.REC",
                                    [](const fs::path& user) {
                                        return onLayeredDrive(user, [] {
                                            const plat::DosResult f = plat::dosOpen(
                                                "CLASS.REC", plat::OpenMode::readWrite);
                                            return f.ok() && plat::dosClose(f.value).ok();
                                        });
                                    }},
                      TemporaryCase{
                          "HiddenList", ".hidden-installed-files.new", ".hidden-installed-files",
                          [](const fs::path& user) {
                              return onLayeredDrive(
                                  user, [] { return plat::dosDelete("DATA\\SUB1.DAT").ok(); });
                          }},
                      TemporaryCase{"Configuration", "quorbix.conf.new", "quorbix.conf",
                                    [](const fs::path& user) {
                                        plat::Options o;
                                        o.headless = true;
                                        o.configFile = (user / "quorbix.conf").string();
                                        o.driveC = user.string();
                                        o.driveMappings = {{'N', user.string()}};
                                        ::testing::internal::CaptureStderr();
                                        plat::prepareInstallation(o);
                                        ::testing::internal::GetCapturedStderr();
                                        return o.startupNotices.empty();
                                    }}),
    [](const ::testing::TestParamInfo<TemporaryCase>& info) { return info.param.name; });

}  // namespace
