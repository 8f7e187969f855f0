// SPDX-License-Identifier: GPL-3.0-or-later
// Printing as a desktop program does (an installed game): each printout whole to the host's
// default printer, else a PDF named for what it is in the documents folder, which also keeps a
// printout the printer failed to take; and the names those files get from a pupil's name.
#include <gtest/gtest.h>

#include "platform/printer/printer_internal.h"
#include "results/certificates.h"
#include "results/printing.h"
#include "shell/shell_state.h"
#include "tests/printing/printing_fixture.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/scoped_env.h"

namespace printing_test {
namespace {

// Two sheets: a form feed between them.
void printTwoSheets(const char* kind, const std::string& name) {
    startPrintout(kind, name);
    printFormatted("\n\rfirst sheet\f");
    printFormatted("\n\rsecond sheet\f");
    endPrintout();
}

class Desktop : public PrintingTest {
protected:
    Desktop() {
        fs::create_directories(bin());
        fs::create_directories(home());
        env_.set("HOME", home().string());
        env_.set("PATH", bin().string() + ":" + std::getenv("PATH"));
        // The host's programs, each a stand-in that notes how it was called.
        script("lpstat", "echo \"$LC_ALL\" > '" + (root_ / "lpstat-locale").string() + "'\n" +
                             "if [ -e '" + (root_ / "default").string() + "' ]; then\n" +
                             "  echo \"system default destination: $(cat '" +
                             (root_ / "default").string() + "')\"\nelse\n" +
                             "  echo 'no system default destination'\nfi\n");
        script("lp", "cd '" + root_.string() + "'\n" +
                         "if [ -e fail ]; then exit 1; fi\n"
                         "echo \"$@\" >> calls\n"
                         "for a; do last=$a; done\n"
                         "cp \"$last\" copy.pdf\n");
        script("xdg-user-dir", "[ \"$1\" = DOCUMENTS ] && echo \"$HOME/Documents\"\n");
    }
    fs::path bin() const { return root_ / "bin"; }
    fs::path home() const { return root_ / "home"; }
    fs::path documents() const { return home() / "Documents"; }
    void script(const std::string& name, const std::string& body) const {
        std::ofstream(bin() / name) << "#!/bin/sh\n" << body;
        fs::permissions(bin() / name, fs::perms::owner_all);
    }
    void defaultPrinter(const std::string& name) const { std::ofstream(root_ / "default") << name; }
    plat::Options desktop() const {
        plat::Options o;
        o.desktopPrinting = true;
        return o;
    }
    std::vector<std::string> filesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    plat::PrintoutPlaces printAndPlace(const char* kind, const std::string& name) {
        plat::PrintoutPlaces places;
        run([&] {
            printTwoSheets(kind, name);
            places = plat::printoutPlaces();
        });
        return places;
    }

    test_support::ScopedEnv env_;
};

TEST_F(Desktop, WithADefaultPrinterTheWholePrintoutGoesToItUnderItsTitle) {
    defaultPrinter("Room5");
    start(desktop());
    const plat::PrintoutPlaces places = printAndPlace("scoreboard", "Ann");
    const std::string calls = readText(root_ / "calls");
    // One job, no -d: the default printer, whose name the box gives.
    EXPECT_EQ(calls.rfind("-t Quorbix scoreboard Ann /", 0), 0u) << calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
    EXPECT_EQ(test_support::pdfPageCount(root_ / "copy.pdf"), 2);
    EXPECT_EQ(test_support::pdfInfo(root_ / "copy.pdf", "Title"), "Quorbix scoreboard Ann");
    EXPECT_EQ(places.kind, plat::PrintoutPlaces::printer);
    EXPECT_EQ(printoutPlaceText(places), "Printed on Room5.");
    EXPECT_EQ(readText(root_ / "lpstat-locale"), "C\n");  // its answer is read in English
    EXPECT_FALSE(fs::exists(documents()));
    EXPECT_NE(session_->traceEvents("print")[0].find(R"("file":"lp")"), std::string::npos);
}

TEST_F(Desktop, WithoutAPrinterANamedPdfLandsInTheDocumentsFolder) {
    struct Case {
        const char* name;
        std::function<void(plat::Options&)> setUp;
        fs::path folder;  // where the PDF lands, relative to the home folder
    };
    const Case cases[] = {
        {"no default printer", [](plat::Options&) {}, "Documents"},
        // In these two only the test's own programs are on the PATH while it prints: the
        // machine's CUPS or desktop tools must not answer.
        {"no lpstat at all",
         [this](plat::Options&) {
             fs::remove(bin() / "lpstat");
             env_.set("PATH", bin().string());
         },
         "Documents"},
        {"PDFs asked for",
         [this](plat::Options& o) {
             defaultPrinter("Room5");
             o.printMode = "pdf";
         },
         "Documents"},
        {"no xdg-user-dir",
         [this](plat::Options&) {
             fs::remove(bin() / "xdg-user-dir");
             env_.set("PATH", bin().string());
         },
         "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::getenv("PATH");
        plat::Options o = desktop();
        c.setUp(o);
        start(o);
        const plat::PrintoutPlaces places = printAndPlace("scoreboard", "Ann");
        env_.set("PATH", path);  // the PDF tools below are the machine's
        const fs::path pdf = home() / c.folder / "Quorbix scoreboard Ann 1990-09-03.pdf";
        ASSERT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(filesIn(pdf.parent_path()));
        EXPECT_EQ(test_support::pdfPageCount(pdf), 2);
        EXPECT_EQ(test_support::pdfInfo(pdf, "Title"), "Quorbix scoreboard Ann");
        EXPECT_EQ(places.kind, plat::PrintoutPlaces::file);
        EXPECT_EQ(places.first,
                  (fs::path("~") / c.folder / pdf.filename()).lexically_normal().string());
        EXPECT_FALSE(fs::exists(root_ / "calls"));
        EXPECT_FALSE(fs::exists(root_ / "c" / "printouts"));
        // The same printout again never replaces the first.
        EXPECT_EQ(printAndPlace("scoreboard", "Ann").first,
                  (fs::path("~") / c.folder / "Quorbix scoreboard Ann 1990-09-03 (2).pdf")
                      .lexically_normal()
                      .string());
        fs::remove_all(documents());
        for (const std::string& f : filesIn(home()))
            if (f.rfind("Quorbix", 0) == 0) fs::remove(home() / f);
        fs::remove(root_ / "default");
        session_.reset();
        script("lpstat", "echo 'no system default destination'\n");
        script("xdg-user-dir", "echo \"$HOME/Documents\"\n");
    }
}

TEST_F(Desktop, APrinterThatFailsKeepsThePrintoutAsANamedPdf) {
    struct Case {
        const char* name;
        bool forced;  // "print = lp" with a printer named, or the default printer
    };
    for (const Case& c : {Case{"default printer", false}, Case{"lp-dest", true}}) {
        SCOPED_TRACE(c.name);
        defaultPrinter("Room5");
        std::ofstream(root_ / "fail") << "";
        plat::Options o = desktop();
        if (c.forced) {
            o.hostPrinter = true;
            o.lpDestination = "Hall";
        }
        start(o);
        answerBoxes({"Esc"});
        const plat::PrintoutPlaces places = printAndPlace("records", "CLASS");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].find("Printer not ready."), std::string::npos);
        const fs::path pdf = documents() / "Quorbix records CLASS 1990-09-03.pdf";
        EXPECT_EQ(test_support::pdfPageCount(pdf), 2);
        EXPECT_EQ(printoutPlaceText(places),
                  "Saved as ~/Documents/Quorbix records CLASS 1990-09-03.pdf.");
        EXPECT_TRUE(session_->traceEvents("print-dropped").empty());
        EXPECT_EQ(session_->traceEvents("print").size(), 1u);
        fs::remove_all(documents());
        session_.reset();
    }
}

// A screen print and the form feed and blank after it are one printout: one picture.
TEST_F(Desktop, AScreenPrintIsOnePdfOfItsPicture) {
    start(desktop());
    plat::videoPlane()[0] = 15;
    run([] {
        startPrintout("certificate", "Ann");
        tkPrintScreen();
        printFormatted("\f ");
        endPrintout();
    });
    const fs::path pdf = documents() / "Quorbix certificate Ann 1990-09-03.pdf";
    EXPECT_EQ(test_support::pdfPageCount(pdf), 1);
    const std::string images =
        test_support::commandOutput("pdfimages -list " + test_support::quoted(pdf));
    EXPECT_NE(images.find(" image "), std::string::npos) << images;
    EXPECT_EQ(filesIn(documents()).size(), 1u);
}

// The game's own printouts name their kind and whose they are; a pupil's name in the PC
// character set becomes UTF-8, and the box shows it in the PC set again.
TEST_F(Desktop, TheGamesCertificateIsNamedForThePupil) {
    start(desktop());
    std::snprintf(shellState.studentName, sizeof shellState.studentName, "Zo\x89/../x");
    answerBoxes({"Enter"});
    run([] { printTextCertificate(1, 0); });
    const fs::path pdf = documents() / "Quorbix certificate Zo\u00EB-.-x 1990-09-03.pdf";
    EXPECT_TRUE(fs::exists(pdf)) << ::testing::PrintToString(filesIn(documents()));
    EXPECT_EQ(test_support::pdfInfo(pdf, "Title"), "Quorbix certificate Zo\u00EB/../x");
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // The trace writes the box's PC codes as the characters they are: 0x89 is ë.
    EXPECT_NE(shown[0].find("Zo\\u00eb-.-x"), std::string::npos) << shown[0];
}

TEST(PrintoutNames, ANameBecomesAFileNameThatStaysInItsFolder) {
    struct Case {
        std::string name, part;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"Zo\u00EB M\u00FCller", "Zo\u00EB M\u00FCller"},
        {"../../etc/passwd", "-.-etc-passwd"},
        {"..", ""},
        {".hidden", "hidden"},
        {" . Ann . ", "Ann"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a-b-c-d-e-f-g-h-i-j"},
        {"Ann\tB\nC\rD\x7F"
         "E",
         "Ann B C D E"},
        {"Ann    Lee", "Ann Lee"},
        {"a...b", "a.b"},
        {"\u202Efdp.exe", "fdp.exe"},  // no turning the text around
        {"Ann\xC3", "Ann"},            // a broken character is dropped
        {"\xFF\xFE"
         "Bob\xC0\xAF",
         "Bob"},                                       // and an overlong one
        {std::string(70, 'x'), std::string(64, 'x')},  // cut, at a character's end:
        {std::string(63, 'x') + "\u00E9", std::string(63, 'x')},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::detail::fileNamePart(c.name), c.part) << c.name;
    }
    EXPECT_EQ(plat::detail::printoutFileStem("scoreboard", "Ann", 2027, 1, 4),
              "Quorbix scoreboard Ann 2027-01-04");
    EXPECT_EQ(plat::detail::printoutFileStem("problems", "..", 2027, 12, 31),
              "Quorbix problems 2027-12-31");
    EXPECT_EQ(plat::detail::printoutFileStem("", "Ann", 1990, 9, 3), "Quorbix printout 1990-09-03");
    EXPECT_EQ(plat::detail::printoutTitle("test", "ADD1"), "Quorbix test ADD1");
    EXPECT_EQ(plat::detail::printoutTitle("scoreboard", "\tAnn\n"), "Quorbix scoreboard Ann");
    EXPECT_EQ(plat::detail::printoutTitle("", "Ann"), "Quorbix printout");
    EXPECT_EQ(fileNameStem("N:\\CLASS.REC"), "CLASS");
    EXPECT_EQ(fileNameStem("UNTITLED"), "UNTITLED");
}

TEST(PrintoutNames, ANewFileNeverReplacesOneOrWritesThroughALink) {
    const test_support::ScratchFolder scratch("quorbix-printout-names");
    const fs::path& folder = scratch.root;
    std::ofstream(folder / "Quorbix x.pdf") << "older";
    fs::create_symlink(folder / "target", folder / "Quorbix x (2).pdf");
    fs::path saved;
    ASSERT_TRUE(plat::detail::saveAsNewFile(folder, "Quorbix x", ".pdf", "new", saved));
    EXPECT_EQ(saved, folder / "Quorbix x (3).pdf");
    EXPECT_EQ(readText(saved), "new");
    EXPECT_EQ(readText(folder / "Quorbix x.pdf"), "older");
    EXPECT_FALSE(fs::exists(folder / "target"));
    EXPECT_FALSE(
        plat::detail::saveAsNewFile(folder / "missing", "Quorbix x", ".pdf", "new", saved));
}

}  // namespace
}  // namespace printing_test
