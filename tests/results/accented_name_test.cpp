// SPDX-License-Identifier: GPL-3.0-or-later
// A name with accents typed at the name prompt, followed to every place it goes: the screen,
// the record file (in the PC character set), the CSV and the class report (in UTF-8).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drills/drill_state.h"
#include "results/record_export.h"
#include "results/results_screen.h"
#include "shell/intro.h"
#include "tests/results/results_fixture.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/png_pixels.h"
#include "tests/support/record_tools_run.h"
#include "toolkit/toolkit.h"

namespace {

using namespace results_test;

const std::string kTyped = "Zoë Müller";
const std::string kPcCodes = "Zo\x89 M\x81ller";

// Made before the game, for its options; it goes when the test's process ends.
const fs::path& shotsFolder() {
    static const test_support::ScratchFolder shots("quorbix-accented-name");
    return shots.root;
}

plat::Options withShots() {
    plat::Options o;
    o.shotsDir = shotsFolder().string();
    return o;
}

class AccentedName : public GameTest {
protected:
    AccentedName() : GameTest(4, withShots()) {}
};

// The ink of `pcText` as the font draws it: a row of 8 pixels high, true where ink falls.
struct TextMask {
    int width = 0;
    std::vector<bool> ink;  // 8 rows of `width`
};
TextMask maskOf(const std::string& pcText) {
    uint8_t* plane = plat::videoPlane();
    std::fill_n(plane, plat::kPlaneWidth * plat::kPlaneHeight, 0);
    tkSetDisplay(4);
    tkTextColor(0xF0);
    tkMoveTo(0, 8);
    tkDrawText(pcText.c_str());
    TextMask mask;
    mask.width = tkTextWidth(pcText.c_str());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < mask.width; ++x) mask.ink.push_back(plane[y * plat::kPlaneWidth + x]);
    }
    return mask;
}

// Whether the picture shows the mask somewhere: one colour on every ink pixel and on no other
// pixel of its box.
bool showsText(const test_support::RgbPicture& shot, const TextMask& mask) {
    for (int top = 0; top + 8 <= shot.height; ++top) {
        for (int left = 0; left + mask.width <= shot.width; ++left) {
            const auto first = std::find(mask.ink.begin(), mask.ink.end(), true) - mask.ink.begin();
            const uint32_t ink =
                shot.at(left + int(first) % mask.width, top + int(first) / mask.width);
            bool match = true;
            for (int i = 0; match && i < int(mask.ink.size()); ++i) {
                match =
                    (shot.at(left + i % mask.width, top + i / mask.width) == ink) == mask.ink[i];
            }
            if (match) return true;
        }
    }
    return false;
}

TEST_F(AccentedName, TypedAtTheNamePromptItIsShownRecordedExportedAndReported) {
    game_.write("CLASS.REC", recordFileImage(0, {}));
    const std::string script =
        "wait 3\ntype \"" + kTyped + "\"\nwait 2\nshot name.png\nkey Enter\n";
    EXPECT_EQ(run(script,
                  [] {
                      startGame();
                      ASSERT_TRUE(askStudentName());
                      takeRecordCopies();
                      std::strcpy(shellState.recordDir, "C:\\");
                      std::strcpy(shellState.recordFile, "CLASS.REC");
                      shellState.recordKeeping = 1;
                      resultRecord.activity = kRecordRocket;
                      resultRecord.total = 4;
                      resultRecord.correct = 3;
                      appendRecord();
                  }),
              0);
    EXPECT_EQ(shellState.studentName, kPcCodes);
    EXPECT_TRUE(traceHas("inputbox-result", R"("text":"Zo\u00eb M\u00fcller")"));

    // The field showed the letters with their marks (not "Zoe Muller", not "Zo Mller").
    const test_support::RgbPicture shot = test_support::readPngRgb(shotsFolder() / "name.png");
    ASSERT_EQ(shot.width, 320);
    EXPECT_TRUE(showsText(shot, maskOf(kPcCodes)));
    EXPECT_FALSE(showsText(shot, maskOf("Zoe Muller")));

    // The record keeps the PC character set's codes, 21 bytes from its start.
    const std::vector<uint8_t> file = game_.read("CLASS.REC");
    ASSERT_EQ(file.size(), 20u + 68u);
    EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 20 + int(kPcCodes.size()) + 1),
              kPcCodes + '\0');

    std::string csv, error;
    ASSERT_TRUE(exportRecordsCsv(file, csv, error)) << error;
    EXPECT_NE(csv.find("\r\n" + kTyped + ","), std::string::npos) << csv;

    std::string said;
    const fs::path pdf = game_.path("class.pdf");
    ASSERT_EQ(test_support::runRecordTool(
                  {"--report", game_.path("CLASS.REC").string(), pdf.string()}, said),
              0)
        << said;
    const std::string report =
        test_support::commandOutput("pdftotext " + test_support::quoted(pdf) + " -");
    EXPECT_NE(report.find(kTyped), std::string::npos) << report;
}

// A printout with the name: its readable forms (.txt and .pdf) show the letters as typed.
class AccentedPrintout : public PrintoutsTest {};

TEST_F(AccentedPrintout, TheScoreboardShowsTheNameInItsLetters) {
    run("wait 5\nkey Enter\nwait 5\n", [] {
        startGame(kPcCodes.c_str());
        printScoreboard(RoundScore{kDrillRocket, 4, 3, true, false});
    });
    EXPECT_NE(printed().find("Name\t\t" + kPcCodes), std::string::npos);  // the printer's bytes
    int readable = 0;
    for (const auto& entry : fs::directory_iterator(folder())) {
        std::string text;
        if (entry.path().extension() == ".txt") {
            const std::vector<uint8_t> bytes = test_support::readFile(entry.path());
            text.assign(bytes.begin(), bytes.end());
        } else if (entry.path().extension() == ".pdf") {
            text = test_support::commandOutput("pdftotext " + test_support::quoted(entry.path()) +
                                               " -");
        } else {
            continue;
        }
        ++readable;
        EXPECT_NE(text.find(kTyped), std::string::npos) << entry.path() << "\n" << text;
    }
    EXPECT_EQ(readable, 2);
}

}  // namespace
