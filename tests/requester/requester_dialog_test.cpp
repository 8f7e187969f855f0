// SPDX-License-Identifier: GPL-3.0-or-later
// The requester as the user meets it: typing and accepting a name, moving through directories
// and drives by keys and double clicks, scrolling, the checks that keep it open, and a cancel
// that leaves the caller's buffers as they were.
#include <cstring>

#include "tests/requester/requester_fixture.h"

namespace requester_test {
namespace {

// The requester is 154 x 153, centred: its top-left corner is at (82, 23).
constexpr int kLeft = 82, kTop = 23;

std::string rowClick(int row) {
    return "click " + std::to_string(kLeft + 40) + " " + std::to_string(kTop + 73 + 10 * row);
}
std::string doubleClick(int row) {
    return rowClick(row) + "\n" + rowClick(row);
}
const std::string kClickOk =
    "click " + std::to_string(kLeft + 128) + " " + std::to_string(kTop + 140);

struct Buffers {
    char name[13] = "";
    char directory[67] = "";
    char extension[4] = "DAT";
};

class Requester : public RequesterTest {
protected:
    int request(Buffers& b, FileAcceptCheck accept = nullptr, const char* title = "Open file.") {
        int result = -1;
        run([&] { result = requestFile(title, b.name, b.directory, b.extension, accept); });
        return result;
    }
};

TEST_F(Requester, EnterAcceptsATypedName) {
    file("c", "DATA/ONE.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\DATA");
    std::strcpy(b.name, "NEW");
    script("type \".DAT\"\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "NEW.DAT");
    EXPECT_STREQ(b.directory, "C:\\DATA");
    EXPECT_STREQ(b.extension, "DAT");
    const auto opened = session_->traceEvents("dialog-open");
    ASSERT_FALSE(opened.empty());
    EXPECT_NE(opened[0].find(R"("id":0,"x":82,"y":23,"w":154,"h":153)"), std::string::npos)
        << opened[0];
}

// A name typed without an extension gets the one the requester lists, so that the new file
// shows in the list; a typed extension, an empty one or a pattern in the field adds nothing.
TEST_F(Requester, ATypedNameWithoutExtensionGetsTheListedOne) {
    struct Case {
        const char* typed;
        const char* extension;
        const char* chosen;
    };
    const Case cases[] = {{"class1", "REC", "class1.REC"},     {"mytest", "DAT", "mytest.DAT"},
                          {"ABCDEFGH", "DAT", "ABCDEFGH.DAT"}, {"NOTES.TXT", "DAT", "NOTES.TXT"},
                          {"PLAIN.", "DAT", "PLAIN."},         {"ANY", "*", "ANY"}};
    for (const Case& c : cases) {
        session_.reset();
        start();
        Buffers b;
        std::strcpy(b.extension, c.extension);
        // The field shows the first entry ("[C:]"): emptied first.
        std::string keys = "key End\n";
        for (int i = 0; i < 13; ++i) keys += "key Backspace\n";
        script(keys + "type \"" + c.typed + "\"\nkey Enter");
        EXPECT_EQ(request(b), kFileAccepted) << c.typed;
        EXPECT_STREQ(b.name, c.chosen);
        EXPECT_STREQ(b.extension, c.extension);
    }
}

TEST_F(Requester, AnEmptyNameTakesTheFirstEntryAndAnEmptyDirectoryTheCurrentOne) {
    file("c", "FIRST.DAT");
    file("c", "SECOND.DAT");
    start();
    Buffers b;
    script("key Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "FIRST.DAT");
    EXPECT_STREQ(b.directory, "C:\\");
}

TEST_F(Requester, DoubleClickingTheParentGoesUpAndStaysOpen) {
    file("c", "ROOT.DAT");
    file("c", "DATA/ONE.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\DATA");
    // Rows: ONE.DAT, [..], [C:]. Up in C:\ the first entry is ROOT.DAT.
    script(doubleClick(1) + "\nwait 10\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.directory, "C:\\");
    EXPECT_STREQ(b.name, "ROOT.DAT");
    EXPECT_EQ(session_->traceEvents("dialog-open").size(), 1u);
}

TEST_F(Requester, CancelAfterNavigatingLeavesTheCallersBuffers) {
    file("c", "DATA/SUB/DEEP.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\DATA");
    std::strcpy(b.name, "OLD.DAT");
    std::strcpy(b.extension, "dat");
    // Rows: [SUB], [..], [C:]; Enter on a typed "[SUB]" goes in.
    script("key Down Up\nkey Enter\nwait 5\nkey Esc");
    EXPECT_EQ(request(b), kFileCancelled);
    EXPECT_STREQ(b.directory, "C:\\DATA");
    EXPECT_STREQ(b.name, "OLD.DAT");
    EXPECT_STREQ(b.extension, "dat");
}

TEST_F(Requester, OkOnASubdirectoryGoesIntoIt) {
    file("c", "DATA/SUB/DEEP.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\DATA");
    script(rowClick(0) + "\n" + kClickOk + "\nwait 10\n" + kClickOk);
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.directory, "C:\\DATA\\SUB");
    EXPECT_STREQ(b.name, "DEEP.DAT");
}

TEST_F(Requester, ADriveEntryListsThatDriveAndTheCurrentDriveStays) {
    file("a", "FLOPPY.DAT");
    start(1, "a");
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    // Rows in C:\: [A:], [C:].
    script(doubleClick(0) + "\nwait 10\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.directory, "A:\\");
    EXPECT_STREQ(b.name, "FLOPPY.DAT");
    EXPECT_EQ(plat::dosCurrentDrive(), 2);
}

TEST_F(Requester, DownScrollsPastTheSixthRowAndUpComesBack) {
    for (char c = 'A'; c <= 'J'; ++c) file("c", "LIST/" + std::string(1, c) + ".DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\LIST");
    // Ten files, the parent and the drive: twelve entries. Eight Downs: the ninth entry.
    script("key Down Down Down Down Down Down Down Down\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "I.DAT");

    std::strcpy(b.name, "");
    script("key Down Down Down Down Down Down Down Down Up Up Up Up Up Up Up\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "B.DAT");
}

TEST_F(Requester, TheScrollBarPagesAndTheArrowButtonsMoveTheSelection) {
    for (int i = 0; i < 20; ++i) file("c", "MANY/F" + std::to_string(100 + i) + ".DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\MANY");
    // Below the thumb: a page of five down, the top row now shows F105.DAT; then the down
    // arrow selects the row under it.
    const std::string belowThumb =
        "click " + std::to_string(kLeft + 113) + " " + std::to_string(kTop + 108);
    const std::string downArrow =
        "click " + std::to_string(kLeft + 113) + " " + std::to_string(kTop + 123);
    script(belowThumb + "\nwait 10\n" + downArrow + "\nwait 10\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "F106.DAT");
}

// The wheel over the list works the arrow buttons: three steps down select the fourth entry,
// one back up the third; over the name field (the dialog's only list) it still scrolls.
TEST_F(Requester, TheWheelWorksTheArrows) {
    for (char c = 'A'; c <= 'J'; ++c) file("c", "LIST/" + std::string(1, c) + ".DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\LIST");
    const std::string overList = std::to_string(kLeft + 40) + " " + std::to_string(kTop + 90);
    script("wheel " + overList + " 3\nwheel " + overList + " -1\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "C.DAT");

    std::strcpy(b.name, "");
    script("wheel " + std::to_string(kLeft + 100) + " " + std::to_string(kTop + 27) +
           " 9\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "J.DAT");
}

TEST_F(Requester, DownStopsAtTheLastEntry) {
    file("c", "ONLY/ONE.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\ONLY");
    // Entries: ONE.DAT, [..], [C:].
    script("key Down Down Down Down Down Down Down Down Up Up\nkey Enter");
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.name, "ONE.DAT");
}

TEST_F(Requester, AnIllegalNameKeepsTheRequesterOpen) {
    file("c", "A.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    std::strcpy(b.name, "ABCDEFGHI");
    script("key Enter\nwait 5\nkey Enter\nwait 5\nkey Esc");
    EXPECT_EQ(request(b), kFileCancelled);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Illegal filename."), std::string::npos);
    EXPECT_STREQ(b.name, "ABCDEFGHI");
}

TEST_F(Requester, AMalformedBracketIsAnIllegalName) {
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    std::strcpy(b.name, "[A:B]");
    script("key Enter\nwait 5\nkey Enter\nwait 5\nkey Esc");
    EXPECT_EQ(request(b), kFileCancelled);
    EXPECT_EQ(boxes().size(), 1u);
}

int acceptCalls = 0;
Buffers* checked = nullptr;
std::string checkedPath;

int acceptSecondTime() {
    checkedPath = std::string(checked->directory) + "|" + checked->name;
    return ++acceptCalls == 2 ? 1 : 0;
}

TEST_F(Requester, TheAcceptanceCheckSeesTheChoiceAndCanKeepItOpen) {
    file("c", "A.DAT");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    checked = &b;
    script("key Enter\nwait 5\nkey Enter");
    EXPECT_EQ(request(b, acceptSecondTime), kFileAccepted);
    EXPECT_EQ(acceptCalls, 2);
    EXPECT_EQ(checkedPath, "C:\\|A.DAT");
}

TEST_F(Requester, EnterInTheExtensionFieldListsAgain) {
    file("c", "A.DAT");
    file("c", "R.REC");
    start();
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    std::strcpy(b.name, "A.DAT");
    script("key Tab Backspace Backspace Backspace\ntype \"REC\"\nkey Enter\nwait 5\n" + kClickOk);
    EXPECT_EQ(request(b), kFileAccepted);
    EXPECT_STREQ(b.extension, "REC");
    EXPECT_STREQ(b.name, "R.REC");
}

TEST_F(Requester, TheDialogFailingAnswers255) {
    start();
    session_->setAllocationFails("WizDialog");  // no save buffer
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    EXPECT_EQ(request(b), kFileRequestFailed);
    EXPECT_STREQ(b.directory, "C:\\");
}

TEST_F(Requester, GivingUpOnAnEmptyDriveAfterADoubleClickAnswers255) {
    start(1);
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    std::strcpy(b.name, "KEEP.DAT");
    // [A:] has no disk: "Disk drive is not ready." and Esc.
    script(doubleClick(0) + "\nwait 5\nkey Esc");
    EXPECT_EQ(request(b), kFileRequestFailed);
    EXPECT_STREQ(b.directory, "C:\\");
    EXPECT_STREQ(b.name, "KEEP.DAT");
    EXPECT_EQ(wizError, 0);
    EXPECT_EQ(plat::dosCurrentDrive(), 2);
}

uint8_t arrowTip = 99, arrowPaper = 99;

// Reads the up arrow while the requester is open: its tip and the paper beside it.
int readArrow() {
    const uint8_t* plane = plat::videoPlane();
    const int y = kTop + 68 + 2;
    arrowTip = plane[y * plat::kPlaneWidth + kLeft + 107 + 3 + 3];
    arrowPaper = plane[y * plat::kPlaneWidth + kLeft + 107 + 3 + 1];
    return 1;
}

TEST_F(Requester, ArrowsAreDrawnForTheDisplayClass) {
    file("c", "A.DAT");
    start();
    shellState.displayCode = 2;
    tkSetDisplay(2);
    Buffers b;
    std::strcpy(b.directory, "C:\\");
    script("key Enter");
    EXPECT_EQ(request(b, readArrow), kFileAccepted);
    EXPECT_EQ(arrowTip, 0);
    EXPECT_EQ(arrowPaper, 3);  // CGA colour 3 is the dialog's white
}

}  // namespace
}  // namespace requester_test
