// SPDX-License-Identifier: GPL-3.0-or-later
// The printer stand-in's jobs: each printout kept as its bytes and in a readable form in the
// printouts folder, or handed to the host's print command; a destination that cannot take it
// makes the printer "not ready".
#include <png.h>

#include "results/printing.h"
#include "tests/printing/printing_fixture.h"
#include "tests/support/pdf_tools.h"

namespace printing_test {
namespace {

// Checks how the stream of printer bytes is divided into jobs and where each job ends up: numbered
// files in a folder, a print command, or one raw file. The tests choose the destination in
// plat::Options before start(), then run() performs a printout and the results are read from the
// disk, the trace and the boxes. A form feed delivers a job, and endPrintout delivers whatever
// visible text is left. Where a destination fails, the answers are queued with answerBoxes before
// run(), because the box comes up while the printout is still going on.
const std::string kStars(80, '*');

// The form feed completes the page, so endPrintout finds nothing left to deliver and each call
// makes one job.
void printTextPage() {
    startPrintout();
    printNewLine();
    printFormatted("Name:\tAnn");
    printStarLines();
    printFormFeed();
    endPrintout();
}

const std::string kTextPageBytes = "\n\rName:\tAnn\n\r" + kStars + "\n\r" + kStars + "\f";
// In the readable form the carriage returns are gone and the tab is widened to the next stop:
// "Name:" ends at column 5, so three spaces bring "Ann" to column 8. The form feed shows only as
// the end of the last line.
const std::string kTextPageShown = "\nName:   Ann\n" + kStars + "\n" + kStars + "\n";

struct Grey {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Pixels are one byte each, row after row without padding, so (x, y) is at y * width + x. The
    // index is not range-checked, so a caller has to confirm the size first.
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Width and height are filled in only after the whole picture has been decoded. A missing or
// broken file therefore gives a size of 0 x 0, which stops the caller at its size assertion before
// at() is used.
Grey readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Grey out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_GRAY;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 tells libpng that the rows are packed tightly, which is the layout at()
    // relies on.
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        out.width = static_cast<int>(image.width);
        out.height = static_cast<int>(image.height);
    }
    return out;
}

class Jobs : public PrintingTest {
protected:
    // Printouts go to "printouts" inside drive C:'s folder.
    fs::path printouts() const { return root_ / "c" / "printouts"; }
    plat::Options toFolder() const {
        plat::Options o;
        o.printoutsDir = printouts().string();
        return o;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code passed in, a folder that does not exist gives an empty list instead
        // of an exception.
        for (const auto& e : fs::directory_iterator(printouts(), ec)) {
            names.push_back(e.path().filename().string());
        }
        // A directory is listed in no fixed order, so the names are sorted to compare with the
        // literal lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A stand-in for lp: records its arguments, keeps a copy of the file, fails while a
    // "fail" file exists (deleting it on the first failure when asked to).
    fs::path fakeLp(bool failOnce = false) {
        const fs::path script = root_ / "fake-lp";
        // The script changes to the test's own folder first, so "fail", "args" and "copy" are
        // found there wherever it is started from. Its loop leaves the last argument in $last,
        // which is the file to print. The stream is a temporary, so the script is written and
        // closed by the end of this statement, before it can be run.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "cd '" << root_.string() << "'\n"
                              << "if [ -e fail ]; then " << (failOnce ? "rm fail; " : "")
                              << "exit 1; fi\n"
                              << "echo \"$@\" > args\n"
                              << "for a; do last=$a; done\n"
                              << "cp \"$last\" copy\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
};

TEST_F(Jobs, ATextPrintoutIsKeptAsItsBytesAsPagesAndAsText) {
    start(toFolder());
    run(printTextPage);
    EXPECT_EQ(files(), (std::vector<std::string>{"printout-0001.pdf", "printout-0001.prn",
                                                 "printout-0001.txt"}));
    EXPECT_EQ(readText(printouts() / "printout-0001.prn"), kTextPageBytes);
    EXPECT_EQ(readText(printouts() / "printout-0001.txt"), kTextPageShown);
    const fs::path pdf = printouts() / "printout-0001.pdf";
    EXPECT_EQ(test_support::pdfPageCount(pdf), 1);
    EXPECT_EQ(test_support::pdfPageText(pdf, 1), kTextPageShown);
    const auto traced = session_->traceEvents("print");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_NE(traced[0].find(R"("bytes":)" + std::to_string(kTextPageBytes.size()) +
                             R"(,"file":"printouts/printout-0001.pdf","kind":"text")"),
              std::string::npos)
        << traced[0];
}

TEST_F(Jobs, EachFormFeedEndsAJobAndNumbersGoOnAfterTheFolder) {
    fs::create_directories(printouts());
    std::ofstream(printouts() / "printout-0007.txt") << "older";
    start(toFolder());
    run([] {
        startPrintout();
        printFormatted("one\f");
        printFormatted("two\f");
        printFormatted("   \n\r");  // nothing to see: no printout of its own
        endPrintout();
        startPrintout();
        printFormatted("three");  // no form feed: the end of the printout ends it
        endPrintout();
    });
    EXPECT_EQ(files(), (std::vector<std::string>{"printout-0007.txt", "printout-0008.pdf",
                                                 "printout-0008.prn", "printout-0008.txt",
                                                 "printout-0009.pdf", "printout-0009.prn",
                                                 "printout-0009.txt", "printout-0010.pdf",
                                                 "printout-0010.prn", "printout-0010.txt"}));
    EXPECT_EQ(readText(printouts() / "printout-0009.prn"), "two\f");
    EXPECT_EQ(readText(printouts() / "printout-0010.txt"), "three\n");
}

TEST_F(Jobs, AScreenPrintAndItsFormFeedBecomeOnePicture) {
    start(toFolder());
    uint8_t* plane = plat::videoPlane();
    plane[0] = 15;                             // (0, 0)
    plane[2 * plat::kPlaneWidth + 5] = 1;      // (5, 2): the column byte is a form feed code
    plane[199 * plat::kPlaneWidth + 319] = 4;  // (319, 199)
    uint16_t result = 9;
    run([&] {
        startPrintout();
        result = tkPrintScreen();
        printFormatted("\f ");
        endPrintout();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"printout-0001.pdf", "printout-0001.png",
                                                 "printout-0001.prn"}));
    EXPECT_EQ(readText(printouts() / "printout-0001.prn").size(), 3u + 50u * 967u + 1u);
    const Grey page = readPng(printouts() / "printout-0001.png");
    // 216 pixels an inch, a quarter inch of margin: 8.5 inches wide; 50 bands of 23/216 inch.
    ASSERT_EQ(page.width, 1836);
    ASSERT_EQ(page.height, 54 + 23 * 50 + 3 * 7 + 3 + 54);
    EXPECT_EQ(page.at(55, 54 + 23 + 1), 0);                                   // the dots of (0, 0)
    EXPECT_EQ(page.at(110, 54 + 23 + 1), 255);                                // (10, 0) is paper
    EXPECT_EQ(page.at(54 + 15 * 18 / 10 + 1, 54 + 23 + 12 + 1), 0);           // (5, 2)
    EXPECT_EQ(page.at(54 + 959 * 18 / 10 + 1, 54 + 23 * 50 + 3 * 7 + 1), 0);  // (319, 199)
    EXPECT_EQ(page.at(900, 600), 255);
    const std::string traced = session_->traceEvents("print")[0];
    EXPECT_NE(traced.find(R"("file":"printouts/printout-0001.pdf","kind":"image")"),
              std::string::npos)
        << traced;
}

TEST_F(Jobs, AFolderThatCannotBeWrittenMakesThePrinterNotReady) {
    fs::create_directories(printouts());
    // The folder can still be listed, which files() needs below, but no file can be created in it.
    // Root is not held back by these bits, so the test depends on running as an ordinary user.
    fs::permissions(printouts(), fs::perms::owner_read | fs::perms::owner_exec);
    start(toFolder());
    answerBoxes({"Esc"});
    run(printTextPage);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Printer not ready."), std::string::npos);
    EXPECT_TRUE(session_->printed().empty());
    EXPECT_TRUE(files().empty());
}

TEST_F(Jobs, RetryDeliversOnceTheFolderIsWritable) {
    fs::create_directories(printouts());
    fs::permissions(printouts(), fs::perms::owner_read | fs::perms::owner_exec);
    start(toFolder());
    handlerWith(1, [this] { fs::permissions(printouts(), fs::perms::owner_all); });
    answerBoxes({"Enter"});
    run(printTextPage);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(readText(printouts() / "printout-0001.prn"), kTextPageBytes);
}

TEST_F(Jobs, TheHostPrintCommandGetsThePdf) {
    plat::Options o;
    o.hostPrinter = true;
    o.lpProgram = fakeLp().string();
    o.lpDestination = "Room5";
    start(o);
    run(printTextPage);
    const std::string args = readText(root_ / "args");
    EXPECT_EQ(args.rfind("-t Quorbix printout -d Room5 /", 0), 0u) << args;
    EXPECT_EQ(args.substr(args.size() - 5), ".pdf\n") << args;
    EXPECT_EQ(test_support::pdfPageText(root_ / "copy", 1), kTextPageShown);
    // The temporary file is gone.
    std::string file = args.substr(args.rfind(' ') + 1);
    file.pop_back();  // the new line
    EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_NE(session_->traceEvents("print")[0].find(R"("file":"lp")"), std::string::npos);
}

TEST_F(Jobs, AFailingPrintCommandIsRetriedAtTheFormFeed) {
    plat::Options o;
    o.hostPrinter = true;
    o.lpProgram = fakeLp(true).string();
    // While this file exists the script exits with 1. It deletes the file on that first failure,
    // so the retry goes through.
    std::ofstream(root_ / "fail") << "";
    start(o);
    answerBoxes({"Enter"});
    run(printTextPage);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(test_support::pdfPageText(root_ / "copy", 1), kTextPageShown);
    EXPECT_EQ(printedText(), kTextPageBytes);  // the form feed once
}

TEST_F(Jobs, EscAtAFailingPrintCommandDropsThePrintout) {
    plat::Options o;
    o.hostPrinter = true;
    o.lpProgram = (root_ / "no-such-lp").string();
    start(o);
    answerBoxes({"Esc"});
    plat::PrintoutPlaces places;
    run([&] {
        printTextPage();
        places = plat::printoutPlaces();
    });
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(session_->traceEvents("print-dropped").size(), 1u);
    EXPECT_TRUE(session_->traceEvents("print").empty());
    EXPECT_EQ(wizError, 0);
    // It went nowhere: no box tells where.
    EXPECT_EQ(places.kind, plat::PrintoutPlaces::nowhere);
    EXPECT_EQ(places.count, 0);
}

TEST_F(Jobs, APageWithoutFormFeedIsAskedAboutAtTheEndOfThePrintout) {
    plat::Options o;
    o.hostPrinter = true;
    o.lpProgram = fakeLp(true).string();
    std::ofstream(root_ / "fail") << "";
    start(o);
    answerBoxes({"Enter"});
    run([] {
        startPrintout();
        printFormatted("Record 1");
        // No form feed has come, so the page is handed over only here; the failure is reported at
        // this point and the retry sends the same page.
        endPrintout();
    });
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(test_support::pdfPageText(root_ / "copy", 1), "Record 1\n");
}

TEST_F(Jobs, TheRawFileGetsEveryByteAndTheTraceNamesIt) {
    plat::Options o;
    o.printerFile = (root_ / "raw.prn").string();
    start(o);
    run(printTextPage);
    run(printTextPage);
    EXPECT_EQ(readText(root_ / "raw.prn"), kTextPageBytes + kTextPageBytes);
    EXPECT_EQ(session_->traceEvents("print").size(), 2u);
    EXPECT_FALSE(fs::exists(root_ / "c" / "printouts"));
}

// Where printouts went, for the box that tells the user: the places of the printouts since the
// last printout began, as a person finds them.
TEST_F(Jobs, PlacesNameThePrintoutsInTheFolderOfDriveC) {
    start(toFolder());
    plat::PrintoutPlaces places, later;
    run([&] {
        startPrintout();
        printFormatted("one\f");
        printFormatted("two");
        endPrintout();
        places = plat::printoutPlaces();
        startPrintout();
        printFormatted("three\f");
        endPrintout();
        later = plat::printoutPlaces();
    });
    EXPECT_EQ(places.kind, plat::PrintoutPlaces::file);
    EXPECT_EQ(places.count, 2);
    EXPECT_EQ(places.first, "printouts/printout-0001.pdf");
    EXPECT_EQ(places.last, "printouts/printout-0002.pdf");
    EXPECT_EQ(later.count, 1);
    EXPECT_EQ(later.first, "printouts/printout-0003.pdf");
}

TEST_F(PrintingTest, AFolderOutsideDriveCIsNamedWhole) {
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const std::string whole = fs::weakly_canonical(printouts()).generic_string();
    struct Case {
        std::string home, shown;
    };
    const Case cases[] = {{"/nowhere", whole + "/printout-0001.pdf"},
                          {root_.string(), "~/printouts/printout-0001.pdf"}};
    for (const Case& c : cases) {
        ::setenv("HOME", c.home.c_str(), 1);
        fs::remove_all(printouts());
        start(toFolder());
        plat::PrintoutPlaces places;
        run([&] {
            startPrintout();
            printFormatted("one\f");
            endPrintout();
            places = plat::printoutPlaces();
        });
        EXPECT_EQ(places.kind, plat::PrintoutPlaces::file);
        EXPECT_EQ(places.first, c.shown);
    }
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(Jobs, PlacesNameThePrinterTheRawFileOrNothing) {
    struct Case {
        const char* name;
        std::function<plat::Options()> options;
        plat::PrintoutPlaces::Kind kind;
        std::string shown;
    };
    const Case cases[] = {
        {"named printer",
         [this] {
             plat::Options o;
             o.hostPrinter = true;
             o.lpProgram = fakeLp().string();
             o.lpDestination = "Room5";
             return o;
         },
         plat::PrintoutPlaces::printer, "Room5"},
        {"default printer",
         [this] {
             plat::Options o;
             o.hostPrinter = true;
             o.lpProgram = fakeLp().string();
             return o;
         },
         plat::PrintoutPlaces::printer, ""},
        {"raw file",
         [this] {
             plat::Options o;
             o.printerFile = (root_ / "raw.prn").string();
             return o;
         },
         plat::PrintoutPlaces::file, (root_ / "raw.prn").string()},
        {"only a test's memory", [] { return plat::Options{}; }, plat::PrintoutPlaces::nowhere, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.options());
        plat::PrintoutPlaces places;
        run([&] {
            printTextPage();
            places = plat::printoutPlaces();
        });
        EXPECT_EQ(places.kind, c.kind);
        EXPECT_EQ(places.first, c.shown);
        EXPECT_EQ(places.count, c.kind == plat::PrintoutPlaces::nowhere ? 0 : 1);
    }
}

TEST(PrinterDefaults, AProgramRunPrintsIntoThePrintoutsFolder) {
    const test_support::ScratchFolder folder("quorbix-printing-default");
    const fs::path& dir = folder.root;
    fs::current_path(dir);
    char program[] = "quorbix", headless[] = "--headless";
    char* argv[] = {program, headless};
    const int code = plat::runMain(2, argv, [] {
        for (char c : std::string("\n\rHello\f")) plat::dosPrinterWrite(static_cast<uint8_t>(c));
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readText(dir / "printouts" / "printout-0001.txt"), "\nHello\n");
    EXPECT_FALSE(fs::exists(dir / "printer.out"));
    fs::current_path(fs::temp_directory_path());
}

}  // namespace
}  // namespace printing_test
