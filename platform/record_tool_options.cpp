// SPDX-License-Identifier: GPL-3.0-or-later
// The record-file tools' command line: "--export-records FILE [OUT]" writes a record file's
// records as CSV, "--export-misses FILE [OUT]" the missed problems kept beside it as CSV,
// "--report FILE OUT" its class report as a PDF. They run without the game: the platform reads
// the record file and the file of misses beside it, the game side's tools (RecordTools) make
// the CSV text or the report's drawing, and the platform draws the PDF and writes the output,
// which appears whole or not at all.
#include "platform/record_tool_options.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/dos/host_files.h"
#include "platform/dos/host_save.h"
#include "platform/platform_state.h"
#include "platform/printer/printer_internal.h"
#include "platform/settings.h"

namespace plat::detail {
namespace {

namespace fs = std::filesystem;

// One record more than the largest record file a count can number, so that a bigger file shows
// as one; the rest of it is not read.
constexpr size_t kMaxRecordFileBytes = 20 + 68 * 65'536;
// The same for the file of missed problems beside it.
constexpr size_t kMaxMissesFileBytes = 20 + 80 * 65'536;

enum class Tool { kExportRecords, kExportMisses, kReport };

struct ToolCommand {
    Tool tool = Tool::kExportRecords;
    std::string input, output, paper;
};

bool toolOf(std::string_view option, Tool& tool) {
    if (option == "--export-records") {
        tool = Tool::kExportRecords;
    } else if (option == "--export-misses") {
        tool = Tool::kExportMisses;
    } else if (option == "--report") {
        tool = Tool::kReport;
    } else {
        return false;
    }
    return true;
}

int usageError(const std::string& why) {
    writeStderr("quorbix: " + why + "\n" + "usage: " + std::string(kRecordToolsUsage).substr(7));
    return 64;
}

int failure(const std::string& message) {
    writeStderr("quorbix: " + message + "\n");
    return 1;
}

bool parseCommand(int argc, char** argv, ToolCommand& c, std::string& why) {
    std::vector<std::string> files;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (Tool tool; toolOf(a, tool)) {
            if (named) return (why = "one record tool at a time"), false;
            named = true;
            c.tool = tool;
        } else if (a == "--paper") {
            Paper paper;
            if (i + 1 >= argc || !paperFromName(argv[i + 1], paper))
                return (why = "--paper needs a paper's name: a4, letter, legal, a5, ..."), false;
            c.paper = paper.name;
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            return (why = "the record tools take no option " + std::string(a)), false;
        } else {
            files.emplace_back(a);
        }
    }
    const bool report = c.tool == Tool::kReport;
    const size_t least = report ? 2 : 1, most = 2;
    if (files.size() < least || files.size() > most) {
        why = report ? "--report needs a record file and the PDF to write"
                     : std::string(c.tool == Tool::kExportMisses ? "--export-misses"
                                                                 : "--export-records") +
                           " needs a record file and optionally the CSV to write";
        return false;
    }
    c.input = files[0];
    if (files.size() > 1) c.output = files[1];
    return true;
}

// The record file's first bytes; a message when it cannot be read (a FIFO or a device is not
// waited for).
bool readInput(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    std::string text;
    const HostRead read = readRegularFile(path, kMaxRecordFileBytes, text);
    if (read == HostRead::kNotAFile) {
        why = "cannot read " + path + ": it is not a file";
        return false;
    }
    if (read != HostRead::kRead && read != HostRead::kTooBig) {
        why = "cannot read " + path;
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}

// The entry of the folder named as `path` in any case, as the game's DOS names find it: the
// name itself when it is there, else the first in name order that differs only in case.
fs::path inAnyCase(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return path;
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    const std::string want = lower(path.filename().string());
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (lower(name) == want && (best.empty() || name < best)) best = name;
    }
    return best.empty() ? path : path.parent_path() / best;
}

// The file of misses beside the record file, when it has one.
fs::path missesFileOf(const std::string& input, const RecordTools& tools) {
    const std::string name = tools.missesPath ? tools.missesPath(input) : "";
    return name.empty() ? fs::path() : inAnyCase(name);
}

void readMisses(const fs::path& path, std::vector<uint8_t>& bytes, RecordToolFiles& files) {
    std::string text;
    const HostRead read =
        path.empty() ? HostRead::kMissing : readRegularFile(path, kMaxMissesFileBytes, text);
    if (read == HostRead::kMissing) return;
    if (read != HostRead::kRead && read != HostRead::kTooBig) {
        files.missesState = RecordToolFiles::Misses::kUnreadable;
        return;
    }
    bytes.assign(text.begin(), text.end());
    files.missesState = RecordToolFiles::Misses::kRead;
    files.misses = bytes;
}

// The paper of the settings files (the machine's, the user's), else the system's; empty for
// the locale's.
std::string settingsPaper() {
    Settings machine;
    return defaultPaper(readSettings(userSettingsFile(""), machine, nullptr));
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Writes through a temporary file beside the output, renamed into place when whole. The
// temporary is made as a new file (a link planted at its name in a shared folder is never
// written through) with the permissions of the output it replaces.
bool writeWhole(const std::string& output, const std::string& bytes) {
    const fs::path target = output;
    fs::path partial = target;
    partial += ".partial-" + std::to_string(::getpid());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!writeCommittedTemporary(partial, target, std::span(data, bytes.size()))) return false;
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (!ec) return true;
    fs::remove(partial, ec);
    return false;
}

}  // namespace

bool isRecordToolCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (Tool tool; toolOf(argv[i], tool)) return true;
    }
    return false;
}

namespace {

// A tool's CSV, to the output file or to standard output.
int writeCsv(const ToolCommand& c, const std::string& csv) {
    if (c.output.empty()) {
        const bool written = std::fwrite(csv.data(), 1, csv.size(), stdout) == csv.size();
        return std::fflush(stdout) == 0 && written ? 0 : failure("cannot write the CSV");
    }
    if (!writeWhole(c.output, csv)) return failure("cannot write " + c.output);
    return 0;
}

int writeReport(const ToolCommand& c, const RecordTools& tools, const RecordToolFiles& files) {
    DocumentDrawing report;
    std::string error;
    if (!tools.report || !tools.report(files, report, error))
        return failure(c.input + ": " + error);
    Paper paper = paperFromLocale();
    paperFromName(c.paper.empty() ? settingsPaper() : c.paper, paper);
    std::string pdf;
    if (!documentPdfBytes(report, paper, pdf) || !writeWhole(c.output, pdf))
        return failure("cannot write " + c.output);
    return 0;
}

}  // namespace

namespace {
RecordTools kept;
}  // namespace

void keepRecordTools(const RecordTools& tools) {
    kept = tools;
}

const RecordTools& keptRecordTools() {
    return kept;
}

int runRecordTool(int argc, char** argv, const RecordTools& tools) {
    ToolCommand c;
    std::string why;
    if (!parseCommand(argc, argv, c, why)) return usageError(why);
    const fs::path missesFile = missesFileOf(c.input, tools);
    if (!c.output.empty() && sameFile(c.input, c.output))
        return failure(c.output + ": is the record file itself; choose another output file");
    if (!c.output.empty() && !missesFile.empty() && sameFile(missesFile.string(), c.output))
        return failure(c.output + ": is the file of missed problems; choose another output file");
    std::vector<uint8_t> records, misses;
    std::string error;
    if (!readInput(c.input, records, error)) return failure(error);
    RecordToolFiles files;
    files.records = records;
    if (c.tool != Tool::kExportRecords) readMisses(missesFile, misses, files);
    if (c.tool == Tool::kReport) return writeReport(c, tools, files);
    std::string csv;
    const bool made = c.tool == Tool::kExportMisses
                          ? tools.exportMisses && tools.exportMisses(files, csv, error)
                          : tools.exportCsv && tools.exportCsv(records, csv, error);
    if (!made) return failure(c.input + ": " + error);
    return writeCsv(c, csv);
}

}  // namespace plat::detail
