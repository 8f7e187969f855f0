// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the program and its entry: options, backend start, run, shut-down.
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/audio.h"
#include "platform/language.h"
#include "platform/platform_state.h"
#include "platform/printer/paper.h"
#include "platform/record_tool_options.h"
#include "platform/settings.h"
#include "platform/window/window_backend.h"

namespace plat {
namespace {

constexpr const char* kUsage =
    "usage: quorbix [--fullscreen] [--scale N] [--headless [--script FILE] [--shots DIR] "
    "[--wav FILE]] [--trace FILE] [--trace-overflow] [--printer FILE] [--printouts DIR] [--paper "
    "NAME] "
    "[--print lp|pdf] [--lp] [--lp-dest NAME] "
    "[--printer-fault offline|paper[:N]] [--drive-a DIR] [--drive-b DIR] "
    "[--drive LETTER=DIR] [--data-dir DIR] [--config FILE] "
    "[--lang CODE] [--floppies N] [--no-fm] [--no-sound] [--fail-alloc NAME]\n";

constexpr const char* kVersion =
    "quorbix " QUORBIX_VERSION
    "\n"
    "Copyright (C) 2026-2027 The Quorbix developers\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Returns false so that the parsers can report the reason and give up in one return statement.
bool usage(const std::string& why) {
    writeStderr("quorbix: " + why + "\n");
    writeStderr(kUsage);
    return false;
}

// The whole text must be the number, so an empty text and 16x both fail. A number outside
// low..high has already been stored in out when the answer is false, so callers must give up the
// Options they were filling.
bool parseInt(const char* text, int low, int high, int& out) {
    const std::string_view s(text);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && out >= low && out <= high;
}

// The options that take a value: where each one goes.
std::string* stringOption(Options& o, std::string_view name) {
    if (name == "--script") return &o.scriptFile;
    if (name == "--trace") return &o.traceFile;
    if (name == "--shots") return &o.shotsDir;
    if (name == "--wav") return &o.wavFile;
    if (name == "--printer") return &o.printerFile;
    if (name == "--printouts") return &o.printoutsDir;
    if (name == "--lp-dest") return &o.lpDestination;
    if (name == "--paper") return &o.paper;
    if (name == "--printer-fault") return &o.printerFault;
    if (name == "--drive-a") return &o.driveA;
    if (name == "--drive-b") return &o.driveB;
    if (name == "--data-dir") return &o.dataDir;
    if (name == "--config") return &o.configFile;
    // --lp writes the same field, so of --lp and --print the later one on the command line counts.
    if (name == "--print") return &o.printMode;
    if (name == "--lang") return &o.language;
    return nullptr;
}

}  // namespace

bool isClassFolderAddress(std::string_view text) {
    // The match is exact: a scheme in capitals is not seen as an address, and parseDriveMapping
    // then looks for a folder of that name.
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// Returns the reason an address is refused, or nullptr for a good one. The text must contain
// "://", so ask isClassFolderAddress first.
const char* classFolderAddressFault(std::string_view text) {
    const size_t host = text.find("://") + 3;
    // Cuts out the server part. With http and a server named ab, host is 7 and the next slash is
    // at 9, so two characters are taken. Without a slash the count is huge and substr stops at the
    // end of the text.
    const std::string_view rest = text.substr(host, text.find('/', host) - host);
    if (rest.empty()) return "the address names no server";
    if (rest.find('@') != std::string_view::npos)
        return "an address carries no user name or password (put them in ~/.netrc)";
    for (const char c : text) {
        // The cast keeps bytes above 0x7F from counting as negative, which would refuse them as
        // blanks. Control characters are refused along with the space.
        if (static_cast<unsigned char>(c) <= 0x20) return "an address has no blanks";
    }
    return nullptr;
}

namespace {

// --drive LETTER=DIR: any letter but C: (the game's own drive), an existing folder or the
// address of a folder on a web server (http:// or https://); an empty DIR forgets the letter's
// saved mapping.
bool parseDriveMapping(std::string_view text, Options& o) {
    // Without an equals sign min takes the whole text as the name, and the check below reports it.
    // D:=DIR is accepted like D=DIR.
    const size_t eq = text.find('=');
    std::string_view name = text.substr(0, std::min(eq, text.size()));
    if (name.size() == 2 && name[1] == ':') name.remove_suffix(1);
    if (eq == std::string_view::npos || name.size() != 1 ||
        !std::isalpha(static_cast<unsigned char>(name[0])))
        return usage("--drive needs LETTER=DIR");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter == 'C') return usage("drive C: is the game's own drive (see --data-dir)");
    const std::string folder(text.substr(eq + 1));
    // Addresses must be sorted out before the folder test, which would refuse them. They are
    // stored as written, since lexically_normal would turn the double slash into a single one.
    if (isClassFolderAddress(folder)) {
        if (const char* why = classFolderAddressFault(folder))
            return usage("--drive " + std::string(text) + ": " + why);
        o.driveMappings.emplace_back(letter, folder);
        return true;
    }
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return usage("--drive " + std::string(text) + ": there is no folder " + folder);
    // A relative folder is fixed to the present working directory, so a later change of directory
    // does not move it. The empty text stays empty, because absolute would turn it into a real
    // path and the request to forget the mapping would be lost.
    const std::string absolute =
        folder.empty() ? folder : std::filesystem::absolute(folder, ec).lexically_normal().string();
    o.driveMappings.emplace_back(letter, absolute);
    return true;
}

// Handles one option and, where it takes a value, moves i onto that value, so the loop in
// parseOptions goes on after it. A false answer means the usage text has been written.
bool parseOne(int argc, char** argv, int& i, Options& o) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--headless")
        o.headless = true;
    else if (a == "--fullscreen")
        o.fullscreen = true;
    else if (a == "--no-fm")
        o.noFm = true;
    else if (a == "--no-sound")
        o.noSound = true;
    else if (a == "--trace-overflow")
        o.traceOverflow = true;
    else if (a == "--lp")
        o.printMode = "lp";
    else if (std::string* target = stringOption(o, a)) {
        // An empty value counts as missing here, because parseOptions and runHeadless read an
        // empty string as the option not having been given.
        if (!hasValue || argv[i + 1][0] == '\0') return usage(std::string(a) + " needs a value");
        *target = argv[++i];
    } else if (a == "--scale") {
        if (!hasValue || !parseInt(argv[++i], 1, 16, o.scale)) return usage("--scale needs 1..16");
    } else if (a == "--floppies") {
        if (!hasValue || !parseInt(argv[++i], 0, 4, o.floppyCount))
            return usage("--floppies needs 0..4");
    } else if (a == "--drive") {
        if (!hasValue) return usage("--drive needs LETTER=DIR");
        return parseDriveMapping(argv[++i], o);
    } else if (a == "--fail-alloc") {
        if (!hasValue) return usage("--fail-alloc needs a name");
        o.failAllocations.emplace_back(argv[++i]);
    } else {
        return usage("unknown option " + std::string(a));
    }
    return true;
}

bool readScript(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    // An empty file puts the failed state on s, not on in, so it still reads well and gives an
    // empty script.
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

int runProgramBody(const Options& options, const std::function<void()>& program,
                   const CatalogTaker& takeCatalog) {
    detail::loadPlayersCatalog(options, takeCatalog);
    int code = 0;
    // The program ends by returning, which gives code 0, or by throwing ProgramExit from any depth
    // with its own code. Both ways reach the exit trace and the end of the print job below; other
    // exceptions pass through.
    try {
        program();
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    detail::emitExit(code);
    printerEndJob();
    return code;
}

int runHeadless(const Options& options, const std::function<void()>& program,
                const CatalogTaker& takeCatalog) {
    std::vector<detail::ScriptCommand> commands;
    // The script is read and parsed before the state is reset or audio started, so a bad one can
    // return 2 with nothing to shut down.
    if (!options.scriptFile.empty()) {
        std::string text, error;
        if (!readScript(options.scriptFile, text)) {
            writeStderr("quorbix: cannot read the script " + options.scriptFile + "\n");
            return 2;
        }
        if (!detail::parseScript(text, 1, commands, error)) {
            writeStderr("quorbix: " + options.scriptFile + ": " + error + "\n");
            return 2;
        }
    }
    detail::resetState(options, true);
    // Without a script the run ends as an empty script does, rather than wait for ever.
    detail::state().script.commands = std::move(commands);
    detail::state().script.present = true;
    audio::start(options);
    const int code = runProgramBody(options, program, takeCatalog);
    audio::stop();
    detail::closeState();
    return code;
}

int runWindow(const Options& options, const std::function<void()>& program,
              const CatalogTaker& takeCatalog) {
    detail::resetState(options, false);
    std::string error;
    if (!detail::startWindow(options, error)) {
        writeStderr("quorbix: cannot open a window: " + error + "\n");
        writeStderr("quorbix: run with --headless where there is no display\n");
        // The state was reset before the window was tried, so it has to be closed on this way out;
        // audio has not started yet. After a good start the shut-down below runs in the reverse
        // order.
        detail::closeState();
        return 1;
    }
    audio::start(options);
    const int code = runProgramBody(options, program, takeCatalog);
    audio::stop();
    detail::stopWindow();
    detail::closeState();
    return code;
}

}  // namespace

// Works on a fresh Options and hands it over only at the end, so a refused command line leaves the
// caller's options untouched. Checks that involve two options wait until all arguments are read,
// so --script may stand before --headless.
bool parseOptions(int argc, char** argv, Options& options) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!parseOne(argc, argv, i, o)) return false;
    }
    if (!o.headless) {
        if (!o.scriptFile.empty()) return usage("--script needs --headless");
        if (!o.shotsDir.empty()) return usage("--shots needs --headless");
        if (!o.wavFile.empty()) return usage("--wav needs --headless");
    }
    if (!o.printMode.empty() && o.printMode != "lp" && o.printMode != "pdf")
        return usage("--print needs lp or pdf");
    // An explicit mode decides alone: --print pdf with --lp-dest still gives false. With no mode,
    // naming a destination is enough to choose the host printer.
    o.hostPrinter = o.printMode == "lp" || (o.printMode.empty() && !o.lpDestination.empty());
    detail::Paper paper;
    if (!o.paper.empty()) {
        if (!detail::paperFromName(o.paper, paper))
            return usage("--paper needs a paper's name: a4, letter, legal, a5, ...");
        o.paper = paper.name;
    }
    if (!o.language.empty() && !detail::isLanguageName(o.language))
        return usage("--lang needs a language such as fr or pt_BR");
    if (!o.printerFault.empty() && !printerFaultValid(o.printerFault))
        return usage("--printer-fault needs offline or paper, optionally :N");
    options = std::move(o);
    return true;
}

int runMain(int argc, char** argv, const std::function<void()>& program, const RecordTools& tools,
            const CatalogTaker& takeCatalog) {
    Options options;
    // All arguments are searched for help and version before anything is parsed, so they answer
    // even after a bad option and touch no state.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            writeStdout(kUsage);
            writeStdout(detail::kRecordToolsUsage);
            return 0;
        }
        if (a == "--version") {
            writeStdout(kVersion);
            return 0;
        }
    }
    detail::keepRecordTools(tools);
    // Record tools have their own arguments, so they must branch off before parseOptions, which
    // would refuse what it does not know.
    if (detail::isRecordToolCommand(argc, argv)) {
        detail::loadPlayersCatalog(options, takeCatalog);  // the locale's: tools take no --lang
        return detail::runRecordTool(argc, argv, tools);
    }
    // The exit codes are 64 for a bad command line, 2 for a bad script and 1 for a window that
    // does not open; otherwise the program's own code is returned.
    if (!parseOptions(argc, argv, options)) return 64;
    prepareInstallation(options);
    return options.headless ? runHeadless(options, program, takeCatalog)
                            : runWindow(options, program, takeCatalog);
}

}  // namespace plat
