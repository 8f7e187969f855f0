// SPDX-License-Identifier: GPL-3.0-or-later
// problemc: compiles the problem-set sources into 722-byte problem files, and prints built
// files back in the notation.
//
//   problemc --out DIR SOURCE.txt...          DIR/<name>.dat for each source
//   problemc --dump [--sample N] FILE.dat...  the problems with their direction texts
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "problems/problem_rules.h"
#include "tools/problemc/problem_source.h"

namespace fs = std::filesystem;

namespace {

// Runs as two modes picked by the first argument. Compiling reads each source whole, lets
// compileProblemSource turn it into a ProblemFile in memory, and writes the encoded bytes only
// when no error was reported; dumping decodes each file and prints its problems. A file that fails
// is reported on the error stream and the rest are still processed. The exit status is 0 when all
// went well, 1 when a file failed and 2 when the usage text is due.
bool readWhole(const fs::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeWhole(const fs::path& path, const ProblemFileBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool compileOne(const fs::path& source, const fs::path& outDir) {
    // The stem drops the folder and the last extension, and ".dat" is appended instead of
    // replacing an extension: sets/a.b.txt becomes a.b.dat in the output folder. Two sources with
    // the same stem share one target.
    fs::path target = outDir / source.stem();
    target += ".dat";
    std::error_code ignored;
    fs::remove(target, ignored);  // a failed set leaves no stale file behind
    std::string text;
    if (!readWhole(source, text)) {
        std::cerr << source.string() << ": cannot be read\n";
        return false;
    }
    ProblemFile file;
    std::vector<std::string> errors;
    // The messages already carry the source name and, where one applies, the line number, so they
    // are printed as they come.
    if (!compileProblemSource(text, source.string(), file, errors)) {
        for (const std::string& error : errors) std::cerr << error << "\n";
        return false;
    }
    if (!writeWhole(target, encodeProblemFile(file))) {
        std::cerr << target.string() << ": cannot be written\n";
        return false;
    }
    return true;
}

int compileAll(const std::vector<std::string>& args) {
    if (args.size() < 2) return 2;
    fs::path outDir = args[0];
    fs::create_directories(outDir);
    bool ok = true;
    // compileOne stands left of && so that it runs even after an earlier failure; the other way
    // round, the first bad source would stop the rest from compiling.
    for (size_t i = 1; i < args.size(); ++i) ok = compileOne(args[i], outDir) && ok;
    return ok ? 0 : 1;
}

std::string withoutEnter(const char* text) {
    std::string s = text;
    size_t enter = s.find(" <Enter>");
    return enter == std::string::npos ? s : s.substr(0, enter);
}

// What the pupil sees: the activity's answer replaced by underscores.
std::string shownAs(const ProblemFile& file, int index, AnswerActivity activity) {
    ProblemLine line;
    copyProblem(line, file, index);
    AnswerRun run = findAnswerRun(line, activity);
    std::string text;
    // Each answer glyph becomes one underscore, so the length stays visible: 27 + 15 = 42 shows as
    // 27 + 15 = __ when the answer after the equals sign is asked for.
    for (int i = 0; i < kProblemLineSize; ++i) {
        bool hidden = i >= run.start && i < run.start + run.length;
        text += hidden ? '_' : glyphChar(line[i]);
    }
    // On an all-blank line the search returns npos, and npos + 1 wraps to 0, which gives an empty
    // string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool dumpOne(const fs::path& path, int sample) {
    std::string text;
    ProblemFile file;
    if (!readWhole(path, text) ||
        !decodeProblemFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, file)) {
        std::cerr << path.string() << ": not a 722-byte problem file\n";
        return false;
    }
    std::cout << path.filename().string() << ": " << int(file.count) << " problems\n";
    // Spreads the sample over the file: 39 problems with a sample of 5 give a step of 7 and the
    // indices 0, 7, 14, 21 and 28; the count of shown problems then stops the loop before 35. A
    // sample as large as the file or larger falls back to step 1, since the division could give 0
    // and the loop would not advance.
    int step = sample > 0 && sample < file.count ? file.count / sample : 1;
    for (int i = 0, shown = 0; i < file.count && (sample <= 0 || shown < sample);
         i += step, ++shown) {
        char number[16];
        std::snprintf(number, sizeof number, "%3d  ", i + 1);
        std::cout << number << formatProblem(file, i) << "\n"
                  << "       RR: " << shownAs(file, i, AnswerActivity::kRezariRodururu) << "   "
                  << withoutEnter(directionText(file.rocketDirection[i])) << "\n"
                  << "       RU: " << shownAs(file, i, AnswerActivity::kRarazUduvaz) << "   "
                  << withoutEnter(directionText(file.trashDirection[i])) << "\n";
    }
    return true;
}

int dumpAll(std::vector<std::string> args) {
    // Zero prints every problem, and dumpOne treats a negative number the same way.
    int sample = 0;
    if (args.size() >= 2 && args[0] == "--sample") {
        sample = std::stoi(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    bool ok = !args.empty();
    for (const std::string& path : args) ok = dumpOne(path, sample) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The status stays 2 when the mode is missing or unknown, and compileAll returns 2 for too few
    // arguments, so the usage text is printed in one place.
    int status = 2;
    if (!args.empty() && args[0] == "--out") {
        status = compileAll({args.begin() + 1, args.end()});
    } else if (!args.empty() && args[0] == "--dump") {
        status = dumpAll({args.begin() + 1, args.end()});
    }
    if (status == 2) {
        std::cerr << "usage: problemc --out DIR SOURCE.txt...\n"
                     "       problemc --dump [--sample N] FILE.dat...\n";
    }
    return status;
}
