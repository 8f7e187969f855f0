// The record-file tools of the command line: "--export-records FILE [OUT]" writes a record
// file's records as CSV, "--report FILE OUT" its class report as a PDF. They run without the
// game; the output appears whole or not at all.
#include "platform/record_tools.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/platform_state.h"
#include "platform/report_pdf.h"

namespace plat::detail {
namespace {

namespace fs = std::filesystem;

// More than the largest record file a count can number; the rest of a bigger file is not read.
constexpr size_t kMaxRecordFileBytes = 20 + 68 * 65'536;

// The parsed command line. An empty output means standard output for the CSV, and an empty paper
// means the locale's paper.
struct ToolCommand {
    bool report = false;
    std::string input, output, paper;
};

int usageError(const std::string& why) {
    // The usage text starts with seven blanks, exactly the length of "usage: ", so cutting them
    // keeps its lines aligned.
    writeStderr("quorbix: " + why + "\n" + "usage: " + std::string(kRecordToolsUsage).substr(7));
    return 64;
}

int failure(const std::string& message) {
    writeStderr("quorbix: " + message + "\n");
    return 1;
}

// Fills c and answers true, or leaves the reason in why and answers false. Flags and file names
// may come in any order.
bool parseCommand(int argc, char** argv, ToolCommand& c, std::string& why) {
    std::vector<std::string> files;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--export-records" || a == "--report") {
            // Naming the same tool twice is refused as well. The comma expression sets the reason
            // and then returns false.
            if (named) return (why = "one record tool at a time"), false;
            named = true;
            c.report = a == "--report";
        } else if (a == "--paper") {
            if (i + 1 >= argc) return (why = "--paper needs a4 or letter"), false;
            // Steps over the value so that it is not collected as a file name.
            c.paper = argv[++i];
            Paper paper;
            if (!paperFromName(c.paper, paper)) return (why = "--paper needs a4 or letter"), false;
        } else if (a.size() > 1 && a[0] == '-') {
            return (why = "the record tools take no option " + std::string(a)), false;
        } else {
            // A lone "-" also lands here and is taken as an ordinary file name.
            files.emplace_back(a);
        }
    }
    // Checked after the loop, because the tool's flag may follow the file names. A report needs
    // its output named; the CSV can go to standard output.
    const size_t least = c.report ? 2 : 1, most = 2;
    if (files.size() < least || files.size() > most) {
        why = c.report ? "--report needs a record file and the PDF to write"
                       : "--export-records needs a record file and optionally the CSV to write";
        return false;
    }
    c.input = files[0];
    if (files.size() > 1) c.output = files[1];
    return true;
}

// Reads into a buffer of the full limit and then shrinks it to what arrived. A short file sets the
// stream's fail and end flags but not bad(), so it counts as success.
bool readInput(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.resize(kMaxRecordFileBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return false;
    bytes.resize(static_cast<size_t>(in.gcount()));
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // The output usually does not exist yet, so its existence is tested first. equivalent()
    // compares the files themselves and thus also recognises another spelling of the path or a
    // link.
    return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Writes through a temporary file beside the output, renamed into place when whole.
template <typename Write>
bool writeWhole(const std::string& output, Write write) {
    const fs::path target = output;
    fs::path partial = target;
    // In the same directory as the target, so the rename stays within one file system. The process
    // id keeps two runs at once from sharing a partial file.
    partial += ".partial-" + std::to_string(::getpid());
    bool ok = write(partial);
    std::error_code ec;
    if (ok) {
        // Replaces an earlier output in one step; until then the old file stays as it was.
        fs::rename(partial, target, ec);
        ok = !ec;
    }
    // Runs after a failed write and after a failed rename, so neither leaves the partial file
    // behind.
    if (!ok) fs::remove(partial, ec);
    return ok;
}

bool writeText(const fs::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the expression so that the file is closed even after a short write. It
    // also flushes, so a full disk may show only here.
    return std::fclose(f) == 0 && written;
}

}  // namespace

// Only looks for a tool's flag at any position; parseCommand does the strict checking afterwards.
bool isRecordToolCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--export-records" || a == "--report") return true;
    }
    return false;
}

int runRecordTool(int argc, char** argv, const RecordTools& tools) {
    ToolCommand c;
    std::string why;
    if (!parseCommand(argc, argv, c, why)) return usageError(why);
    // Comes before anything is written: the rename in writeWhole would otherwise put the output in
    // the record file's place.
    if (!c.output.empty() && sameFile(c.input, c.output))
        return failure(c.output + ": is the record file itself; choose another output file");
    std::vector<uint8_t> bytes;
    if (!readInput(c.input, bytes)) return failure("cannot read " + c.input);
    std::string error;
    if (c.report) {
        ReportDocument report;
        if (!tools.report || !tools.report(bytes, report, error))
            return failure(c.input + ": " + error);
        Paper paper = paperFromLocale();
        // The answer can be ignored because parseCommand has already refused unknown paper names.
        if (!c.paper.empty()) paperFromName(c.paper, paper);
        if (!writeWhole(c.output,
                        [&](const fs::path& p) { return writeReportPdf(p, report, paper); }))
            return failure("cannot write " + c.output);
        return 0;
    }
    std::string csv;
    if (!tools.exportCsv || !tools.exportCsv(bytes, csv, error))
        return failure(c.input + ": " + error);
    if (c.output.empty()) {
        const bool written = std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size();
        // The flush is part of the result, as buffered output may fail only when it is flushed.
        return std::fflush(stdout) == 0 && written ? 0 : failure("cannot write the CSV");
    }
    if (!writeWhole(c.output, [&](const fs::path& p) { return writeText(p, csv); }))
        return failure("cannot write " + c.output);
    return 0;
}

}  // namespace plat::detail
