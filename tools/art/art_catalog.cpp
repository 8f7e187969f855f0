// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of the PO files gettext's tools write: entries of msgctxt, msgid and msgstr, each a
// run of quoted strings, with "#," flags before them.
#include "tools/art/art_catalog.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

struct Entry {
    std::string context;
    std::string id;
    std::string translation;
    bool hasContext = false;
    bool plural = false;
    bool fuzzy = false;
};

class PoParser {
public:
    PoParser(const std::string& name, const std::string& language) : name_(name) {
        catalog_.language = language;
    }

    ArtCatalog run(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            takeLine(line);
        }
        finishEntry();
        return std::move(catalog_);
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw CatalogError(name_ + ":" + std::to_string(lineNumber_) + ": " + message);
    }

    void takeLine(const std::string& raw) {
        const size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos) return;
        const std::string line = raw.substr(start);
        if (line.rfind("#~", 0) == 0) return;  // an obsolete entry
        if (line[0] == '#') {
            if (line.rfind("#,", 0) == 0) {
                finishEntry();
                if (line.find("fuzzy") != std::string::npos) pendingFuzzy_ = true;
            }
            return;
        }
        if (line[0] == '"') return append(quoted(line));
        const size_t space = line.find_first_of(" \t");
        if (space == std::string::npos) fail("expected a keyword and a quoted string");
        const std::string keyword = line.substr(0, space);
        const std::string value = quoted(line.substr(line.find_first_not_of(" \t", space)));
        keywordLine(keyword, value);
    }

    void keywordLine(const std::string& keyword, const std::string& value) {
        if (keyword == "msgctxt" || (keyword == "msgid" && field_ != &entry_.context)) {
            finishEntry();
            entry_.fuzzy = pendingFuzzy_;
            pendingFuzzy_ = false;
            started_ = true;
        }
        if (keyword == "msgctxt") {
            entry_.hasContext = true;
            field_ = &entry_.context;
        } else if (keyword == "msgid") {
            field_ = &entry_.id;
        } else if (keyword == "msgid_plural") {
            entry_.plural = true;
            field_ = &ignored_;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            field_ = &entry_.translation;
        } else if (keyword.rfind("msgstr[", 0) == 0) {
            field_ = &ignored_;
        } else {
            fail("unknown keyword " + keyword);
        }
        if (!started_) fail(keyword + " before msgid");
        *field_ = value;
    }

    void append(const std::string& value) {
        if (!field_) fail("a string outside an entry");
        *field_ += value;
    }

    // The text of a line that is one quoted string, its escapes resolved.
    std::string quoted(const std::string& line) {
        const size_t end = line.find_last_not_of(" \t");
        if (line.size() < 2 || line[0] != '"' || line[end] != '"' || end == 0) {
            fail("expected a quoted string");
        }
        std::string text;
        for (size_t i = 1; i < end; ++i) {
            if (line[i] == '"') fail("a quote inside a string");
            if (line[i] != '\\') {
                text += line[i];
                continue;
            }
            if (++i >= end) fail("a backslash at the end of a string");
            text += escaped(line[i]);
        }
        return text;
    }

    char escaped(char c) const {
        switch (c) {
            case 'n':
                return '\n';
            case 't':
                return '\t';
            case '"':
                return '"';
            case '\\':
                return '\\';
            default:
                fail(std::string("unknown escape \\") + c);
        }
    }

    void finishEntry() {
        if (started_) {
            if (entry_.id.empty() && !entry_.hasContext) {
                checkHeader(entry_.translation);
            } else if (!entry_.fuzzy && !entry_.plural && !entry_.translation.empty()) {
                catalog_.texts[{entry_.context, entry_.id}] = entry_.translation;
            }
        }
        entry_ = {};
        field_ = nullptr;
        started_ = false;
    }

    // The art is drawn from UTF-8 texts: a catalog in another character set would be misread.
    void checkHeader(const std::string& header) const {
        std::string lower = header;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const size_t at = lower.find("charset=");
        if (at == std::string::npos) return;
        const std::string charset = lower.substr(at + 8, lower.find_first_of(" \n;", at) - at - 8);
        if (charset != "utf-8" && charset != "ascii") {
            throw CatalogError(name_ + ": the catalog is in " + charset + ", not UTF-8");
        }
    }

    std::string name_;
    ArtCatalog catalog_;
    Entry entry_;
    std::string ignored_;
    std::string* field_ = nullptr;
    bool started_ = false;
    bool pendingFuzzy_ = false;
    int lineNumber_ = 0;
};

}  // namespace

const std::string* ArtCatalog::find(const std::string& english) const {
    const auto found = texts.find({kArtContext, english});
    return found == texts.end() ? nullptr : &found->second;
}

ArtCatalog parsePoText(const std::string& text, const std::string& name,
                       const std::string& language) {
    return PoParser(name, language).run(text);
}

ArtCatalog readPoFile(const std::string& path, const std::string& language) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CatalogError(path + ": cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    return parsePoText(text.str(), path, language);
}

std::string poQuoted(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}
