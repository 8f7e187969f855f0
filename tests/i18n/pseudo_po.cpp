// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-translation of a .pot file, to find the places a translation will not fit before
// real catalogs exist: every line of every message about a third longer, in accented letters the
// font draws, bracketed so that a cut shows ("Cancel" -> "[Çàñçél~~]"). Printf directives,
// escapes, symbol codes and the spaces at either end stay as they are.
//
//   pseudo_po quorbix.pot qps.po
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tools/po/po_file.h"

namespace {

constexpr double kGrowth = 0.35;  // rounded half to even

const char* const kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: quorbix\\n\"\n"
    "\"PO-Revision-Date: 2027-01-04 00:00+0000\\n\"\n"
    "\"Last-Translator: pseudo_po\\n\"\n"
    "\"Language-Team: none\\n\"\n"
    "\"Language: qps\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";

// The accented letters (UTF-8) that stand for a letter, taken in turn.
const std::vector<std::string>* accentsOf(char letter) {
    static const std::map<char, std::vector<std::string>> kAccented = {
        {'a', {"à", "á", "â", "ä"}},
        {'e', {"é", "è", "ê", "ë"}},
        {'i', {"î", "ï", "í", "ì"}},
        {'o', {"ö", "ô", "ó", "ò"}},
        {'u', {"ü", "û", "ú", "ù"}},
        {'c', {"ç"}},
        {'n', {"ñ"}},
        {'y', {"ÿ"}},
        {'A', {"Ä", "Å"}},
        {'E', {"É"}},
        {'O', {"Ö"}},
        {'U', {"Ü"}},
        {'C', {"Ç"}},
        {'N', {"Ñ"}},
    };
    const auto found = kAccented.find(letter);
    return found == kAccented.end() ? nullptr : &found->second;
}

// One line of a message: its core accented, bracketed and padded; its spaces kept.
std::string pseudoLine(const std::string& line) {
    static const std::regex kDirective(
        R"(%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.\d+)?(?:hh|h|ll|l|L|q|j|z|t)?[a-zA-Z%])");
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return line;
    const size_t last = line.find_last_not_of(' ');
    const std::string core = line.substr(first, last - first + 1);
    std::string out;
    int visible = 0;
    for (size_t at = 0; at < core.size();) {
        std::smatch directive;
        if (std::regex_search(core.begin() + at, core.end(), directive, kDirective,
                              std::regex_constants::match_continuous)) {
            out += directive.str();
            at += directive.length();
            continue;
        }
        // A character of UTF-8: its lead byte and the continuation bytes after it.
        size_t end = at + 1;
        while (end < core.size() && (static_cast<unsigned char>(core[end]) & 0xC0) == 0x80) ++end;
        const std::vector<std::string>* accents = accentsOf(core[at]);
        out += accents ? (*accents)[visible % accents->size()] : core.substr(at, end - at);
        ++visible;
        at = end;
    }
    const int padding = std::max(0, static_cast<int>(std::nearbyint(kGrowth * visible)) - 2);
    return line.substr(0, first) + "[" + out + std::string(padding, '~') + "]" +
           line.substr(last + 1);
}

std::string pseudo(const std::string& text) {
    std::string out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out += pseudoLine(text.substr(start, end - start)) + "\n";
    return out + pseudoLine(text.substr(start));
}

// A keyword line: the keyword, then the text between quotes.
void addLine(std::string& block, const char* keyword, const std::string& text) {
    block += keyword;
    block += " \"";
    block += po::poQuoted(text);
    block += "\"\n";
}

// An entry of the template with its pseudo-translation: its comments and flags (but fuzzy)
// kept, so that the catalog checks and the fit check read it as a real one.
std::string pseudoEntry(const po::Entry& e) {
    std::string block;
    size_t start = 0;
    for (size_t end = 0; !e.comments.empty() && end != std::string::npos; start = end + 1) {
        end = e.comments.find('\n', start);
        block += "#. ";
        block += e.comments.substr(start, end - start);
        block += '\n';
    }
    std::string flags;
    for (const std::string& flag : e.flags) {
        if (flag == "fuzzy") continue;
        flags += flags.empty() ? "#, " : ", ";
        flags += flag;
    }
    if (!flags.empty()) block += flags + '\n';
    if (e.hasContext) addLine(block, "msgctxt", e.context);
    addLine(block, "msgid", e.id);
    if (e.idPlural.empty()) {
        addLine(block, "msgstr", pseudo(e.id));
        return block;
    }
    addLine(block, "msgid_plural", e.idPlural);
    addLine(block, "msgstr[0]", pseudo(e.id));
    addLine(block, "msgstr[1]", pseudo(e.idPlural));
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pseudo_po FILE.pot OUT.po\n");
        return 2;
    }
    std::string text = kHeader;
    try {
        for (const po::Entry& e : po::readPoFile(argv[1]).entries) {
            text += '\n';
            text += pseudoEntry(e);
        }
    } catch (const po::PoError& e) {
        std::fprintf(stderr, "pseudo_po: %s\n", e.what());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "pseudo_po: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
