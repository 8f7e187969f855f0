// SPDX-License-Identifier: GPL-3.0-or-later
// The record tools of the command line: a record file exported as CSV for a spreadsheet and
// reported as a PDF with a page per pupil; damaged files refused without output.
#include "results/record_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runner.h"
#include "results/missed_problems.h"
#include "results/records.h"
#include "tests/results/results_fixture.h"
#include "tests/support/csv_read.h"
#include "tests/support/game_copy.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/record_tools_run.h"

namespace {

namespace fs = std::filesystem;

// Builds a record from plain values, with texts going through setRecordText into the record's
// fields. The order total, then correct is easy to swap, as both are uint8_t: 9, 7 means seven
// right out of nine. What a test leaves out stays zero or empty, which the CSV tests rely on for
// their blank cells.
ResultRecord record(const char* name, uint8_t activity, uint8_t subject, uint8_t level,
                    uint8_t total, uint8_t correct, int32_t score = 0, const char* date = "",
                    const char* custom = "", uint8_t startRound = 0, uint8_t endRound = 0) {
    ResultRecord r;
    setRecordText(r.studentName, name);
    setRecordText(r.dateText, date);
    setRecordText(r.customFile, custom);
    r.activity = activity;
    r.subject = subject;
    r.level = level;
    r.total = total;
    r.correct = correct;
    r.score = score;
    r.startRound = startRound;
    r.endRound = endRound;
    return r;
}

// A record file's bytes; `count` is the header's count (-1: the number of records).
std::vector<uint8_t> fileOf(const std::vector<ResultRecord>& records, int count = -1) {
    // The count is stored in 16 bits, so passing it apart from the records lets a test write a
    // header that disagrees with its contents: fileOf(two, 3) claims three records but holds two.
    // Left at -1, 65,536 records would wrap to a count of 0.
    const RecordHeaderBytes header =
        encodeRecordHeader(static_cast<uint16_t>(count < 0 ? records.size() : count));
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (const ResultRecord& r : records) {
        const RecordBytes b = encodeRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

// Each record stands for one rule of the export, and the CSV is parsed back before comparing, so
// the test checks cell values and not one particular way of quoting them.
TEST(RecordCsv, RoundTripsEveryRecordsValues) {
    ResultRecord full = record("", 0, 5, 6, 3, 1);
    // With all 21 characters filled there is no terminator, so the exporter has to stop at the
    // field's size. Reading on to the next NUL would run into the date field and break the last
    // expected row.
    for (char& c : full.studentName) c = 'N';  // 21 characters without a NUL
    const std::vector<ResultRecord> records = {
        record("Ann", 0, 0, 3, 9, 7, 0, "September 3, 1990"),
        record("Bob", 1, 7, 1, 20, 20, 0, "May 5, 1990", "MYSET.DAT"),
        record("Cleo", 2, 2, 0, 0, 0, 1234, "May 6, 1990", "", 1, 10),
        record("Dan", 3, 5, 6, 0, 0, -5, "May 7, 1990"),
        record("Eve", 3, 7, 2, 0, 0, 70000, "May 7, 1990", "OURS.DAT"),
        record("Ann \"A\", B", 0, 1, 2, 0, 0, 0, "May 8, 1990"),
        record("=SUM(A1)", 1, 3, 4, 4, 2),
        record("Jos\x82", 1, 4, 5, 3, 3),
        full,
    };
    std::string csv, error;
    ASSERT_TRUE(exportRecordsCsv(fileOf(records), csv, error)) << error;
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(test_support::parseCsv(csv, rows)) << csv;
    using Row = std::vector<std::string>;
    // Activities 0 and 1 show a percentage worked out from the counts and cut down to a whole
    // number: 7 of 9 is 77, 1 of 3 is 33, and 0 of 0 gives 0 with no division by zero. Activities
    // 2 and 3 show the stored score and leave both counts blank. A name starting with = gets an
    // apostrophe so that a spreadsheet takes it as text, while the score -5 stays a plain number.
    // Byte 0x82 becomes é in UTF-8.
    const std::vector<Row> expected = {
        {"name", "date", "iso date", "activity", "subject", "level", "total", "correct", "score",
         "start round", "end round", "problem file"},
        {"Ann", "September 3, 1990", "1990-09-03", "Rezari Rodururu", "Addition", "3", "9", "7",
         "77", "", "", ""},
        {"Bob", "May 5, 1990", "1990-05-05", "Raraz Uduvaz", "Your Data", "", "20", "20", "100", "",
         "", "MYSET.DAT"},
        {"Cleo", "May 6, 1990", "1990-05-06", "Verara Viziviru", "Addition, Subtraction", "", "",
         "", "1234", "1", "10", ""},
        {"Dan", "May 7, 1990", "1990-05-07", "Quorbix", "Review", "6", "", "", "-5", "", "", ""},
        {"Eve", "May 7, 1990", "1990-05-07", "Quorbix", "Your Data", "", "", "", "70000", "", "",
         "OURS.DAT"},
        {"Ann \"A\", B", "May 8, 1990", "1990-05-08", "Rezari Rodururu", "Subtraction", "2", "0",
         "0", "0", "", "", ""},
        {"'=SUM(A1)", "", "", "Raraz Uduvaz", "Division", "4", "4", "2", "50", "", "", ""},
        {"Jos\xC3\xA9", "", "", "Raraz Uduvaz", "Fractions, Decimals, Percents", "5", "3", "3",
         "100", "", "", ""},
        {std::string(21, 'N'), "", "", "Rezari Rodururu", "Review", "6", "3", "1", "33", "", "",
         ""},
    };
    // The size has to match before the loop runs, because it indexes expected by the number of
    // rows that were parsed.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "line " << i;
}

// The ISO 8601 column, so that a spreadsheet sorts the rounds by date: the game's own date
// texts, and anything else left empty.
TEST(RecordCsv, TheGamesDateTextsReadAsIsoDates) {
    // Case, outer spaces, a missing comma and a shortened month with a dot are all accepted. The
    // day must exist in that month: 2000 is a leap year but 1900 is not, since a century year must
    // divide by 400. Day 0, a three-digit day, a year without exactly four digits, trailing text
    // and day-first order all give an empty string.
    const std::pair<const char*, const char*> dates[] = {
        {"January 4, 2027", "2027-01-04"},
        {"December 31, 1999", "1999-12-31"},
        {"September 3, 1990", "1990-09-03"},
        {"February 29, 2024", "2024-02-29"},
        {"February 29, 2000", "2000-02-29"},
        {"  March 7, 2027 ", "2027-03-07"},
        {"march 7 2027", "2027-03-07"},
        {"Sep. 30, 2027", "2027-09-30"},
        {"February 29, 2023", ""},
        {"February 29, 1900", ""},
        {"April 31, 2027", ""},
        {"January 0, 2027", ""},
        {"January 4, 27", ""},
        {"January 4, 20271", ""},
        {"January 123, 2027", ""},
        {"Janvier 4, 2027", ""},
        {"January 4, 2027 x", ""},
        {"4 January 2027", ""},
        {"", ""},
    };
    for (const auto& [text, iso] : dates) EXPECT_EQ(isoDateOf(text), iso) << '"' << text << '"';
}

// A subject number means something only together with its activity. Number 4 is Division here, but
// for activity 1 in the round-trip test it is Fractions, Decimals, Percents, so one shared table
// of names would mislabel rounds.
TEST(RecordCsv, MachineRecordsUseItsOwnSubjectNames) {
    const char* const names[] = {"Addition",       "Subtraction", "Addition, Subtraction",
                                 "Multiplication", "Division",    "Multiplication, Division"};
    for (uint8_t s = 0; s < 6; ++s) {
        EXPECT_EQ(recordRow(record("A", kRecordMachine, s, 0, 0, 0)).subject, names[s]);
    }
}

// One damaged or odd record file and the number of records a reader should get from it. The table
// serves two tests: one calls recordsOfFile directly, the other feeds the refused cases to the
// command line tools.
struct FileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int records;  // -1: refused
};

std::vector<FileCase> fileCases() {
    const std::vector<ResultRecord> two = {record("A", 0, 0, 1, 2, 1), record("B", 1, 1, 2, 3, 3)};
    std::vector<uint8_t> wrongMagic = fileOf(two);
    // Only one header byte changes, so the file's size and its records stay right and cannot be
    // the reason for the refusal.
    wrongMagic[5] = 'x';
    std::vector<uint8_t> partial = fileOf(two);
    // Two records make 20 + 2 * 68 = 156 bytes. Cutting 30 leaves the second record with 38 of its
    // 68 bytes while the header still counts two.
    partial.resize(partial.size() - 30);
    std::vector<uint8_t> pieceAfter = fileOf(two);
    // The 30 extra bytes are less than one 68-byte record, so dividing the size still gives two
    // whole records, and the piece is ignored.
    pieceAfter.resize(pieceAfter.size() + 30, 'z');
    const std::vector<uint8_t> header = fileOf({});
    // A count numbers at most 65,535 records: a file holding more cannot be exported whole.
    const auto many = [](size_t n) {
        // The header's count is given outright because the size would not fit it. The sizes
        // 0x10000 and 0x10100 are chosen for the same reason: cut to 16 bits they become 0 and
        // 256, so a reader that narrows the number of records too early would accept these files
        // with most of the rounds gone.
        return fileOf(std::vector<ResultRecord>(n, record("Ann", 0, 0, 1, 2, 1)), 0xFFFF);
    };
    // The rule behind the table is that a header may count fewer whole records than the file
    // holds, and then all of them are taken, but it may not count more, since that means records
    // were lost.
    return {
        {"Empty", {}, -1},
        {"ShorterThanAHeader", std::vector<uint8_t>(header.begin(), header.end() - 1), -1},
        {"WrongMagic", wrongMagic, -1},
        {"CountBeyondTheRecords", fileOf(two, 3), -1},
        {"LastRecordCutShort", partial, -1},
        {"NoRecords", fileOf({}), 0},
        {"APieceOfARecordAfterTheLast", pieceAfter, 2},
        {"CountBehindTheRecords", fileOf(two, 1), 2},  // as the game's readers take them
        {"AsManyRecordsAsACountNumbers", many(0xFFFF), 0xFFFF},
        {"OneRecordMoreThanACountNumbers", many(0x10000), -1},
        {"FarMoreRecordsThanACountNumbers", many(0x10100), -1},
    };
}

// A refusal must come with a reason, as the error text is the only thing that tells the caller
// what is wrong with the file.
TEST(RecordFileBytes, DamagedFilesAreRefusedAndWholeRecordsTaken) {
    for (const FileCase& c : fileCases()) {
        std::vector<ResultRecord> records;
        std::string error;
        const bool ok = recordsOfFile(c.bytes, records, error);
        EXPECT_EQ(ok, c.records >= 0) << c.name;
        if (ok) {
            EXPECT_EQ(static_cast<int>(records.size()), c.records) << c.name;
        } else {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
}

// The real command line, run in a scratch folder.
class RecordTools : public ::testing::Test {
protected:
    // Answers the tool's exit status and leaves its error output in stderr_, which the tests
    // search for messages and print when a run fails.
    int run(std::vector<std::string> args) { return test_support::runRecordTool(args, stderr_); }
    std::string path(const std::string& name) const { return (root_ / name).string(); }

    const test_support::ScratchFolder folder_{"quorbix-record-tools"};
    // A reference into folder_, so folder_ must stay declared above it: members are initialised in
    // the order of their declaration. GoogleTest makes a new fixture object for each test, so the
    // tests do not share files through it.
    const fs::path& root_ = folder_.root;
    std::string stderr_;
};

TEST_F(RecordTools, ExportWritesTheCsvFileWithoutStartingTheGame) {
    folder_.write("CLASS.REC", fileOf({record("Ann", 0, 0, 1, 4, 3, 0, "May 5, 1990")}));
    ASSERT_EQ(run({"--export-records", path("CLASS.REC"), path("class.csv")}), 0) << stderr_;
    // Binary mode keeps the carriage returns, which the search below needs in order to check the
    // line ends.
    std::ifstream in(root_ / "class.csv", std::ios::binary);
    const std::string csv(std::istreambuf_iterator<char>(in), {});
    // The line break in front shows that the row starts right there. The date is quoted because it
    // holds a comma, 3 of 4 gives 75, and the three commas at the end stand for the empty rounds
    // and problem file.
    EXPECT_NE(
        csv.find("\r\nAnn,\"May 5, 1990\",1990-05-05,Rezari Rodururu,Addition,1,4,3,75,,,\r\n"),
        std::string::npos)
        << csv;
    // The two entries are CLASS.REC and class.csv.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 2);  // no temporary left
}

// Status 1 stands for a file that cannot be used, and 64 for a command line that is wrong in
// itself.
TEST_F(RecordTools, DamagedFilesGiveAMessageAStatusAndNoOutput) {
    for (const FileCase& c : fileCases()) {
        if (c.records >= 0) continue;
        folder_.write("BAD.REC", c.bytes);
        for (const char* tool : {"--export-records", "--report"}) {
            const std::string out = path(std::string(tool) == "--report" ? "out.pdf" : "out.csv");
            EXPECT_EQ(run({tool, path("BAD.REC"), out}), 1) << c.name;
            // The message has to name the file, so that someone running the tool over several
            // files knows which one was refused.
            EXPECT_NE(stderr_.find("BAD.REC: "), std::string::npos) << c.name << stderr_;
            EXPECT_FALSE(fs::exists(out)) << c.name;
        }
    }
    // The missing output path is no usage error here: the status is 1, for the file that cannot be
    // read. The report differs, as it gives 64 without an output path.
    EXPECT_EQ(run({"--export-records", path("NONE.REC")}), 1);
    EXPECT_NE(stderr_.find("cannot read"), std::string::npos) << stderr_;
    // BAD.REC still holds the last refused case from the loop, so getting 64 and not 1 shows that
    // the arguments are judged before the file's contents.
    EXPECT_EQ(run({"--report", path("BAD.REC")}), 64);
    EXPECT_EQ(run({"--report", path("BAD.REC"), path("o.pdf"), "--headless"}), 64);
    folder_.write("GOOD.REC", fileOf({record("Ann", 0, 0, 1, 4, 3)}));
    // Naming the record file as its own output must fail before anything is written. The size of
    // 20 + 68 bytes shows that the header and its one record are still there.
    EXPECT_EQ(run({"--export-records", path("GOOD.REC"), path("GOOD.REC")}), 1);
    EXPECT_EQ(fs::file_size(root_ / "GOOD.REC"), 20u + 68u);
}

TEST_F(RecordTools, TheReportHasASummaryAndAPagePerPupil) {
    std::vector<ResultRecord> records;
    const char* days[] = {"May 1, 1990", "May 2, 1990", "May 3, 1990"};
    for (int d = 0; d < 3; ++d) {
        // Gives Ann 6, 7 and 8 right out of 10 on three days, and the next line gives Bob 100, 200
        // and 300 points. With the two rounds added after the loop that makes the 8 rounds of 3
        // pupils the summary must show.
        records.push_back(record("Ann", 0, 0, 1, 10, static_cast<uint8_t>(6 + d), 0, days[d]));
        records.push_back(record("Bob", 2, 3, 0, 0, 0, 100 * (d + 1), days[d], "", 1, 3));
    }
    records.push_back(record("Cleo", 3, 7, 1, 0, 0, 500, days[2], "MYSET.DAT"));
    records.push_back(record("Ann", 1, 1, 2, 5, 5, 0, days[2]));
    folder_.write("CLASS.REC", fileOf(records));
    for (const auto& [paper, size] :
         {std::pair<std::string, std::string>{"a4", "595.276 x 841.89 pts (A4)"},
          {"letter", "612 x 792 pts (letter)"}}) {
        const fs::path pdf = root_ / ("class-" + paper + ".pdf");
        ASSERT_EQ(run({"--report", path("CLASS.REC"), pdf.string(), "--paper", paper}), 0)
            << stderr_;
        // One summary page and one page for each of the three pupils. It is an assertion that
        // stops the test, because the checks below read pages 1 to 4 by number.
        ASSERT_EQ(test_support::pdfPageCount(pdf), 4);
        EXPECT_EQ(test_support::pdfInfo(pdf, "Page size"), size);
        // Reads the text of a single page through pdftotext, which must be installed where the
        // tests run. The first and last page are both n, and the closing dash sends the text to
        // standard output.
        auto page = [&](int n) {
            return test_support::commandOutput("pdftotext -f " + std::to_string(n) + " -l " +
                                               std::to_string(n) + " -layout " +
                                               test_support::quoted(pdf) + " -");
        };
        const std::string summary = page(1);
        EXPECT_NE(summary.find("Pupils: 3"), std::string::npos) << summary;
        EXPECT_NE(summary.find("Rounds: 8"), std::string::npos) << summary;
        EXPECT_NE(summary.find("Your Data (MYSET.DAT)"), std::string::npos) << summary;
        // Ann's drill rounds at level 1: 60, 70, 80 % average 70.
        EXPECT_NE(summary.find("70"), std::string::npos) << summary;
        // The first text on the page that is not blank must be the pupil's name, so it stands as
        // the heading and not just somewhere in the table.
        EXPECT_EQ(page(2).find("Ann"), page(2).find_first_not_of(" \n")) << page(2);
        EXPECT_NE(page(2).find("Rezari Rodururu: Addition"), std::string::npos) << page(2);
        EXPECT_NE(page(2).find("Raraz Uduvaz: Subtraction"), std::string::npos) << page(2);
        EXPECT_NE(page(3).find("Verara Viziviru: Multiplication"), std::string::npos);
        // 300 is both Bob's highest and his latest score, so this check does not tell which of the
        // two the report prints.
        EXPECT_NE(page(3).find("300 pts"), std::string::npos) << page(3);
        EXPECT_NE(page(4).find("Cleo"), std::string::npos);
    }
}

TEST_F(RecordTools, APupilWithManyRoundsContinuesOnAnotherPage) {
    std::vector<ResultRecord> records;
    for (int i = 0; i < 90; ++i) {
        // Ninety rounds over three subjects, 30 each. The remainder by 11 keeps the right answers
        // between 0 and 10, never above the total of 10.
        records.push_back(record("Ann", 0, static_cast<uint8_t>(i % 3), 1, 10,
                                 static_cast<uint8_t>(i % 11), 0, "May 1, 1990"));
    }
    folder_.write("MANY.REC", fileOf(records));
    const fs::path pdf = root_ / "many.pdf";
    ASSERT_EQ(run({"--report", path("MANY.REC"), pdf.string(), "--paper", "a4"}), 0) << stderr_;
    const int pages = test_support::pdfPageCount(pdf);
    // The summary and at least two pages for Ann. Only a lower bound is checked, so a change of
    // row height or margins does not break the test.
    EXPECT_GE(pages, 3);
    const std::string last =
        test_support::commandOutput("pdftotext -f " + std::to_string(pages) + " -l " +
                                    std::to_string(pages) + " " + test_support::quoted(pdf) + " -");
    EXPECT_NE(last.find("Ann (continued)"), std::string::npos) << last;
}

// ---- the file of missed problems beside the record file

MissedProblem miss(const char* name, const char* date, const char* problem, const char* answer) {
    // Every entry made here has the same activity, subject and level, which is why the expected
    // rows below all read Division at level 2.
    MissedProblem m;
    setRecordText(m.studentName, name);
    setRecordText(m.dateText, date);
    m.activity = kRecordLaser;
    m.subject = 3;
    m.level = 2;
    setRecordText(m.missed.problem, problem);
    setRecordText(m.missed.answer, answer);
    return m;
}

// Follows fileOf: -1 writes the true number of entries, and another value makes a header that
// disagrees with them.
std::vector<uint8_t> missesOf(const std::vector<MissedProblem>& misses, int count = -1) {
    return results_test::missesFileImage(static_cast<uint16_t>(count < 0 ? misses.size() : count),
                                         misses);
}

// The game names the file of misses after the record file as it was spelt in the game, so the
// tool finds it in any case.
TEST_F(RecordTools, ExportMissesReadsTheFileBesideTheRecordFile) {
    // The two names differ in case on purpose. On a file system that tells case apart, looking for
    // the exact name class.mis would find nothing, and the export would come out with no rows.
    folder_.write("class.rec", fileOf({record("Zo\x89", 1, 3, 2, 5, 3, 0, "May 5, 1990")}));
    folder_.write("CLASS.MIS", missesOf({miss("Zo\x89", "May 5, 1990", "12 \xF6 3 = ?", "-4"),
                                         miss("Bob", "Someday", "? x 3 = 27", "")}));
    ASSERT_EQ(run({"--export-misses", path("class.rec"), path("misses.csv")}), 0) << stderr_;
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(test_support::parseCsv(test_support::readText(root_ / "misses.csv"), rows));
    using Row = std::vector<std::string>;
    // The typed answer -4 gets an apostrophe, since a spreadsheet could take text starting with a
    // minus as a formula. A date that cannot be read keeps its text and leaves only the ISO cell
    // empty, and an empty answer still makes a row. Bytes 0x89 and 0xF6 become ë and ÷.
    const std::vector<Row> expected = {
        {"name", "date", "iso date", "activity", "subject", "level", "problem", "answer typed"},
        {"Zo\xC3\xAB", "May 5, 1990", "1990-05-05", "Raraz Uduvaz", "Division", "2",
         "12 \xC3\xB7 3 = ?", "'-4"},
        {"Bob", "Someday", "", "Raraz Uduvaz", "Division", "2", "? x 3 = 27", ""},
    };
    EXPECT_EQ(rows, expected);

    // No file of misses: nobody missed a problem at the first try since the file was made.
    fs::remove(root_ / "CLASS.MIS");
    ASSERT_EQ(run({"--export-misses", path("class.rec"), path("none.csv")}), 0) << stderr_;
    EXPECT_EQ(test_support::readText(root_ / "none.csv"),
              "name,date,iso date,activity,subject,level,problem,answer typed\r\n");
    // A missing file of misses is a normal state, but a missing record file is an error. Otherwise
    // a mistyped name would look like a class without mistakes.
    EXPECT_EQ(run({"--export-misses", path("NONE.REC")}), 1);
    // There is no file of misses beside this one, so the refusal shows that the record file itself
    // is checked first and not passed over as having no misses.
    folder_.write("OTHER.REC", std::vector<uint8_t>(40, 'x'));
    EXPECT_EQ(run({"--export-misses", path("OTHER.REC"), path("other.csv")}), 1);
    EXPECT_NE(stderr_.find("This is not a record file."), std::string::npos) << stderr_;
    EXPECT_FALSE(fs::exists(root_ / "other.csv"));
}

TEST_F(RecordTools, TheToolsNeverWriteOverTheFileOfMisses) {
    folder_.write("CLASS.REC", fileOf({record("Ann", 0, 0, 1, 4, 3)}));
    const std::vector<uint8_t> misses = missesOf({miss("Ann", "", "1 + 1 = ?", "3")});
    folder_.write("CLASS.MIS", misses);
    for (const char* tool : {"--export-misses", "--export-records", "--report"}) {
        // The output path is the very file that lies beside the record file. Each tool has to
        // refuse it, including the two whose output is not about misses, because the entries would
        // be lost for good.
        EXPECT_EQ(run({tool, path("CLASS.REC"), path("CLASS.MIS")}), 1) << tool;
        EXPECT_NE(stderr_.find("is the file of missed problems"), std::string::npos) << stderr_;
        EXPECT_EQ(test_support::readFile(root_ / "CLASS.MIS"), misses) << tool;
    }
}

// A file of misses that is damaged or cannot be read is refused by its own export, and never
// harms the records: their CSV is the same, and the report is made without the misses.
TEST_F(RecordTools, ADamagedFileOfMissesNeverHarmsTheRecords) {
    const std::vector<uint8_t> two =
        missesOf({miss("Ann", "", "1 + 1 = ?", "3"), miss("Ann", "", "2 + 2 = ?", "5")});
    // The first case holds one entry under a count of two, the second has 12 of the header's 20
    // bytes, and the third lacks the last 8 bytes of its second 80-byte entry. The fourth is a
    // valid but empty record file under the wrong name, and the last puts a folder where the file
    // should be, so its bytes are not used.
    const std::pair<const char*, std::vector<uint8_t>> damaged[] = {
        {"CountBeyondTheEntries", missesOf({miss("Ann", "", "1 + 1 = ?", "3")}, 2)},
        {"ShorterThanAHeader", std::vector<uint8_t>(two.begin(), two.begin() + 12)},
        {"LastEntryCutShort", std::vector<uint8_t>(two.begin(), two.end() - 8)},
        {"NotAFileOfMisses", fileOf({})},
        {"AFolder", {}},
    };
    folder_.write("CLASS.REC", fileOf({record("Ann", 0, 0, 1, 4, 3, 0, "May 5, 1990")}));
    // Made before any CLASS.MIS exists, so it is the measure of what the records alone export to.
    // Each damaged case below must give the same text.
    ASSERT_EQ(run({"--export-records", path("CLASS.REC"), path("alone.csv")}), 0);
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        std::error_code ec;
        // Clears what the case before left behind, whether file or folder, so that each case
        // starts without a CLASS.MIS.
        fs::remove_all(root_ / "CLASS.MIS", ec);
        if (std::string(name) == "AFolder") {
            fs::create_directory(root_ / "CLASS.MIS");
        } else {
            folder_.write("CLASS.MIS", bytes);
        }
        EXPECT_EQ(run({"--export-misses", path("CLASS.REC"), path("misses.csv")}), 1);
        EXPECT_NE(stderr_.find("missed problems"), std::string::npos) << stderr_;
        EXPECT_FALSE(fs::exists(root_ / "misses.csv"));
        ASSERT_EQ(run({"--export-records", path("CLASS.REC"), path("records.csv")}), 0);
        EXPECT_EQ(test_support::readText(root_ / "records.csv"),
                  test_support::readText(root_ / "alone.csv"));
        // The report must succeed here, where the export of misses fails: the misses are only an
        // addition to it, and the rounds can be reported without them.
        ASSERT_EQ(run({"--report", path("CLASS.REC"), path("class.pdf")}), 0) << stderr_;
        std::string summary = test_support::commandOutput(
            "pdftotext -f 1 -l 1 " + test_support::quoted(root_ / "class.pdf") + " -");
        std::replace(summary.begin(), summary.end(), '\n', ' ');  // a long line wraps
        EXPECT_NE(summary.find("left out of this report"), std::string::npos) << summary;
        // An empty list under this heading would read as if nobody had missed anything, so the
        // whole section has to go when the misses could not be read.
        EXPECT_EQ(summary.find("class missed most"), std::string::npos) << summary;  // not "None."
        EXPECT_NE(summary.find("Ann"), std::string::npos) << summary;
    }
}

}  // namespace
