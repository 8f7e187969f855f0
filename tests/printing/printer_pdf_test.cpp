// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF pages of printouts, read back with poppler's tools: the text page by page as the
// line printer lays it out, the grid of its lines and columns, the paper, the font, and a
// screen print's dots at their physical size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/printer/printer_internal.h"
#include "results/printing.h"
#include "tests/printing/printing_fixture.h"
#include "tests/support/pdf_tools.h"

namespace printing_test {
namespace {

using plat::detail::Paper;
using test_support::commandOutput;
using test_support::quoted;

// The lines of page `page` (from 1) of a laid-out job, up to its last line with ink.
std::string pageText(const plat::detail::PrintedText& text, int page) {
    // Pages have a fixed 66 lines, so page 2 covers indexes 66 to 131. For a page past the text,
    // end is no greater than first, neither loop runs, and the result is an empty string.
    const size_t first = static_cast<size_t>(page - 1) * 66;
    size_t end = std::min(text.lines.size(), first + 66);
    while (end > first && text.lines[end - 1].empty()) --end;
    std::string out;
    // Blank lines between printed ones still give a newline, so a line's vertical place counts in
    // the comparison as well as its text.
    for (size_t i = first; i < end; ++i) out += text.lines[i] + "\n";
    return out;
}

// Adds a direct way from job bytes to a PDF, through the layout and the PDF writer alone. A test
// that uses only pdfOf needs no session; one that prints through the Toolkit must call start
// first.
class PdfPages : public PrintingTest {
protected:
    // The path is the same on each call, so a test has to finish reading one PDF before it asks
    // for the next.
    fs::path pdfOf(const std::string& job, Paper paper) {
        const fs::path pdf = root_ / "job.pdf";
        // EXPECT_TRUE is needed here: gtest's ASSERT macros return without a value, which a
        // function returning a path can't do.
        EXPECT_TRUE(
            plat::detail::writeTextPdf(pdf, plat::detail::layOutTextJob(bytesOf(job)), paper));
        return pdf;
    }
};

TEST_F(PdfPages, EachPageHoldsTheTextTheLinePrinterPutsOnIt) {
    // 150 lines run over three pages; a form feed starts a fourth; tabs, blank lines and
    // indentation keep their places; struck-over characters leave the later impression's text.
    std::string job;
    for (int i = 0; i < 150; ++i) job += "\n\r\tLine " + std::to_string(i) + "\t*";
    // The overstruck line ends up as "bold_ and bold": the underscores replace "Under", then
    // "bold" replaces four of them. It is at index 153, still on the third page, so only the form
    // feed brings the fourth. No carriage return follows that form feed, yet "Last page" must
    // start at the left edge.
    job += "\n\r\n\r\n\rUnder\r_____ and bold\rbold\fLast page\n\r\n\r  indented";
    const plat::detail::PrintedText text = plat::detail::layOutTextJob(bytesOf(job));
    ASSERT_EQ(text.pageCount(), 4);
    for (const Paper paper : {Paper::a4, Paper::letter}) {
        const fs::path pdf = pdfOf(job, paper);
        ASSERT_EQ(test_support::pdfPageCount(pdf), 4);
        for (int page = 1; page <= 4; ++page) {
            EXPECT_EQ(test_support::pdfPageText(pdf, page), pageText(text, page))
                << "page " << page;
        }
        // pageText reads the same layout the PDF was made from, so the comparison above can't tell
        // whether that layout is right. This literal can.
        EXPECT_EQ(test_support::pdfPageText(pdf, 4), "Last page\n\n  indented\n");
        // A substring search, because an embedded font subset is listed with a tag before its
        // name.
        const std::string fonts = commandOutput("pdffonts " + quoted(pdf));
        EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
    }
}

// The printer's bytes are the PC character set: its letters come out as the same letters.
TEST_F(PdfPages, LettersOfThePcCharacterSetPrintAsThemselves) {
    // In C++ a \x escape takes in every hex digit that follows, so each code here must be followed
    // by another escape or by a character that is no hex digit, unless the literal is split.
    const fs::path pdf =
        pdfOf("Zo\x89 M\x81ller, Fran\x87ois, \xA8S\xA1?\n\r\xC9\xCD\xBB", Paper::a4);
    const std::string text = commandOutput("pdftotext -layout " + quoted(pdf) + " -");
    EXPECT_NE(text.find("Zoë Müller, François, ¿Sí?"), std::string::npos) << text;
    EXPECT_NE(text.find("╔═╗"), std::string::npos) << text;
}

// One printout to make and the page size expected of it; image chooses a screen print instead of a
// line of text.
struct PaperCase {
    const char* paper;
    bool image;
    const char* size;
};

// PrintingTest is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Papers : public PrintingTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(Papers, PrintoutsComeOnThePaperAskedFor) {
    plat::Options o = toFolder();
    o.paper = GetParam().paper;
    start(o);
    // The lambda captures nothing and can still call GetParam, which is static.
    run([] {
        startPrintout();
        if (GetParam().image) {
            plat::videoPlane()[0] = 15;
            tkPrintScreen();
        } else {
            printFormatted("Page");
        }
        // The form feed ends the only page. The count of one below shows that it doesn't leave an
        // empty second page behind.
        printFormFeed();
        endPrintout();
    });
    const fs::path pdf = printouts() / "printout-0001.pdf";
    EXPECT_EQ(test_support::pdfInfo(pdf, "Page size"), GetParam().size);
    EXPECT_EQ(test_support::pdfPageCount(pdf), 1);
}

// The sizes are pdfinfo's own wording, in points of 1/72 inch: 210 mm / 25.4 * 72 is 595.276, and
// 8.5 inches * 72 is 612.
INSTANTIATE_TEST_SUITE_P(Cases, Papers,
                         ::testing::Values(PaperCase{"a4", false, "595.276 x 841.89 pts (A4)"},
                                           PaperCase{"letter", false, "612 x 792 pts (letter)"},
                                           PaperCase{"a4", true, "595.276 x 841.89 pts (A4)"},
                                           PaperCase{"letter", true, "612 x 792 pts (letter)"}));

TEST_F(PdfPages, AScreenPrintIsAsLargeAsThePrintersDots) {
    start(toFolder());
    plat::videoPlane()[0] = 15;
    // Row 199, column 319: with the dot above, two opposite corners of a 320 x 200 screen are lit,
    // so the picture has to span all of it.
    plat::videoPlane()[199 * plat::kPlaneWidth + 319] = 15;
    run([] {
        startPrintout();
        tkPrintScreen();
        printFormatted("\f ");
        endPrintout();
    });
    const fs::path pdf = printouts() / "printout-0001.pdf";
    // One picture of 8.5 x 5.56 inches of paper at 216 dots an inch, shown at 216 per inch.
    const std::string list = commandOutput("pdfimages -list " + quoted(pdf));
    std::istringstream rows(list);
    std::string line;
    // The first two rows of the list are the column titles and a rule of dashes; the third
    // describes the first image.
    std::getline(rows, line);
    std::getline(rows, line);
    std::getline(rows, line);
    std::istringstream fields(line);
    std::string page, num, type;
    int width = 0, height = 0;
    fields >> page >> num >> type >> width >> height;
    EXPECT_EQ(type, "image") << list;
    EXPECT_EQ(width, 1836);
    // A quarter inch margin (54 dots) above and below, 50 line feeds of 23 dots, seven pin steps
    // of 3 dots down to the lowest pin, and that pin's own 3 dots: 1282 in all.
    EXPECT_EQ(height, 54 + 23 * 50 + 3 * 7 + 3 + 54);
    std::string colour, comp, bpc, enc, interp, object, id, xppi, yppi;
    // The object column holds two numbers, object and generation. Both have to be read, or the
    // resolutions after them would shift by one field.
    fields >> colour >> comp >> bpc >> enc >> interp >> object >> id >> xppi >> yppi;
    EXPECT_EQ(xppi, "216") << list;
    EXPECT_EQ(yppi, "216") << list;
    // The first dot: a quarter inch from the paper's edge, the paper centred on the page.
    commandOutput("pdftoppm -r 216 -gray -x 0 -y 0 -W 1000 -H 120 " + quoted(pdf) + " " +
                  quoted(root_ / "shot"));
    // pdftoppm adds the page number to the name it is given, hence "-1" for the first page.
    std::ifstream in(root_ / "shot-1.pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    // Exactly one whitespace byte separates the PGM header from the pixels. The >> operator leaves
    // it unread, and without this every pixel would be off by one.
    in.get();
    std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
    in.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
    ASSERT_EQ(w, 1000);
    // A4 is narrower than the 8.5 inch printer paper, so the centred picture starts 25 dots left
    // of the page: -25 + 54 puts the first dot at 29.
    const int left = static_cast<int>(std::lround((210 / 25.4 - 8.5) / 2 * 216)) + 54;
    int firstInk = -1;
    for (int x = 0; x < w && firstInk < 0; ++x) {
        // Row 78 is below the margin and one line feed, in the middle of the first pin's three
        // rows of dots.
        if (grey[static_cast<size_t>(54 + 23 + 1) * w + x] < 128) firstInk = x;
    }
    EXPECT_NEAR(firstInk, left, 2);
}

TEST(PaperOption, TakesThePapersLibpaperNames) {
    auto parse = [](std::vector<std::string> args, plat::Options& o) {
        args.insert(args.begin(), "quorbix");
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so the program name has to be inserted
        // before this loop; a later insertion could move the strings.
        for (std::string& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        const bool ok = plat::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
        ::testing::internal::GetCapturedStderr();
        return ok;
    };
    plat::Options o;
    // One Options object serves all the names, so each must replace the one before. Case is
    // folded: "Legal" is stored as "legal".
    for (const auto& [given, taken] : std::vector<std::pair<std::string, std::string>>{
             {"letter", "letter"}, {"a4", "a4"}, {"A4", "a4"}, {"Legal", "legal"}, {"a5", "a5"}}) {
        ASSERT_TRUE(parse({"--paper", given}, o)) << given;
        EXPECT_EQ(o.paper, taken);
    }
    for (const char* bad : {"a11", "a 4", "letter ", ""}) {
        EXPECT_FALSE(parse({"--paper", bad}, o)) << bad;
    }
    // The option is the last argument here and has no value to take.
    EXPECT_FALSE(parse({"--paper"}, o));
}

TEST(PaperDefault, ComesFromTheLocale) {
    struct Case {
        const char* all;
        const char* paper;
        const char* lang;
        Paper expected;
    };
    // The country decides, not the language or the encoding: en_US and en_GB differ, while en_CA
    // and fr_CA agree. An empty variable counts as unset, and LC_ALL goes before LC_PAPER, which
    // goes before LANG.
    const Case cases[] = {
        {"", "", "en_US.UTF-8", Paper::letter},
        {"", "", "en_CA.UTF-8", Paper::letter},
        {"", "", "fr_CA", Paper::letter},
        {"", "", "en_GB.UTF-8", Paper::a4},
        {"", "", "de_DE@euro", Paper::a4},
        {"", "", "C", Paper::a4},
        {"", "", "", Paper::a4},
        {"", "de_DE.UTF-8", "en_US.UTF-8", Paper::a4},
        {"en_US.UTF-8", "de_DE", "de_DE", Paper::letter},
    };
    // All three variables are overwritten for each case, so neither the caller's environment nor
    // the previous case can decide the result.
    for (const Case& c : cases) {
        ::setenv("LC_ALL", c.all, 1);
        ::setenv("LC_PAPER", c.paper, 1);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(plat::detail::paperFromLocale(), c.expected)
            << c.all << " / " << c.paper << " / " << c.lang;
    }
}

}  // namespace
}  // namespace printing_test
