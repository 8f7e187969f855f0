// SPDX-License-Identifier: GPL-3.0-or-later
// The message catalog: a GNU .mo file read into a table of texts in the PC character set, and
// its plural rule. The file may be damaged or hostile: every count, offset and length is
// checked before it is used, and a catalog with any fault is refused as a whole.
#include "core/translate.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/catalog_header.h"
#include "core/message_format.h"
#include "core/plural_rule.h"
#include "platform/platform.h"

namespace {

using catalog_header::headerValue;

constexpr uint32_t kMoMagic = 0x950412DE;
constexpr char kContextSeparator = '\x04';

struct Catalog {
    // msgid (context, \x04, msgid for a text with a context) -> its forms (one, or one per
    // plural form), all in the PC character set.
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
    PluralRule plural;
    std::string language;             // the header's Language, when it names a locale folder
    std::vector<std::string> faults;  // what was wrong with translations, naming their msgids
};

// Every catalog ever taken stays: the texts handed out point into them.
std::vector<std::unique_ptr<Catalog>> catalogs;
const Catalog* active = nullptr;

// The bytes of a .mo file, read as words of its own byte order.
class MoFile {
public:
    explicit MoFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool readHeader() {
        const std::optional<uint32_t> magic = word(0);
        if (!magic) return false;
        if (*magic != kMoMagic) {
            bigEndian_ = true;
            if (word(0) != kMoMagic) return false;
        }
        const std::optional<uint32_t> revision = word(4), count = word(8), originals = word(12),
                                      translations = word(16);
        if (!revision || !count || !originals || !translations) return false;
        if ((*revision >> 16) > 1) return false;  // a major revision this reader does not know
        count_ = *count;
        originals_ = *originals;
        translations_ = *translations;
        const uint64_t tableBytes = uint64_t(count_) * 8;
        return tableBytes <= bytes_.size() && originals_ <= bytes_.size() - tableBytes &&
               translations_ <= bytes_.size() - tableBytes;
    }

    uint32_t count() const { return count_; }
    std::optional<std::string_view> original(uint32_t i) const { return text(originals_, i); }
    std::optional<std::string_view> translation(uint32_t i) const { return text(translations_, i); }

private:
    std::optional<uint32_t> word(uint64_t at) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
        const uint8_t* p = bytes_.data() + at;
        return bigEndian_
                   ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // The string of a table's entry i (its length, then its offset), without its ending NUL.
    std::optional<std::string_view> text(uint32_t table, uint32_t i) const {
        const std::optional<uint32_t> length = word(table + uint64_t(i) * 8),
                                      offset = word(table + uint64_t(i) * 8 + 4);
        if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset < *length)
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + *offset, *length);
    }

    std::span<const uint8_t> bytes_;
    bool bigEndian_ = false;
    uint32_t count_ = 0, originals_ = 0, translations_ = 0;
};

// "msgid\0msgid_plural" -> msgid; "a\0b\0c" -> its forms.
std::vector<std::string_view> splitAtNul(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t nul = text.find('\0', start);
        parts.push_back(text.substr(start, nul - start));
        if (nul == std::string_view::npos) return parts;
        start = nul + 1;
    }
}

// A text of the catalog in the PC set; `lost` is set when a character was replaced.
std::string pcText(std::string_view utf8, bool& lost) {
    size_t lacking = 0;
    std::string text = plat::pcTextForUtf8(utf8, lacking);
    lost = lost || lacking > 0;
    return text;
}

void noteFault(Catalog& catalog, const std::string& key, const char* fault) {
    std::string line = "\"";
    line += plat::pcTextToUtf8(key);
    line += "\": ";
    line += fault;
    catalog.faults.push_back(std::move(line));
}

// An English text (a message id) in the PC set, as the program's own texts are.
std::string pcKey(std::string_view utf8) {
    size_t lacking = 0;
    return plat::pcTextForUtf8(utf8, lacking);
}

// A language code as a folder name ("fr", "pt_BR", "sr@latin"); anything else (a path, an
// empty value) is no language, so art lookups never leave the art folders.
std::string localeFolderName(std::optional<std::string_view> value) {
    if (!value) return {};
    std::string_view code = *value;
    while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
    while (!code.empty() && (code.back() == ' ' || code.back() == '\r')) code.remove_suffix(1);
    const bool plain =
        !code.empty() && code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@';
        });
    return plain ? std::string(code) : std::string();
}

bool readHeaderEntry(std::string_view header, Catalog& catalog) {
    if (!catalog_header::isUtf8Charset(catalog_header::charsetOf(header))) return false;
    const std::optional<std::string_view> nplurals =
        headerValue(header, "Plural-Forms:", "nplurals=", ';');
    const std::optional<std::string_view> expression =
        headerValue(header, "Plural-Forms:", "plural=", ';');
    if (nplurals && expression) catalog.plural = PluralRule::parse(*nplurals, *expression);
    catalog.language = localeFolderName(headerValue(header, "Language:", "Language:", '\n'));
    return true;
}

std::unique_ptr<Catalog> readCatalog(std::span<const uint8_t> bytes) {
    MoFile file(bytes);
    if (!file.readHeader()) return nullptr;
    auto catalog = std::make_unique<Catalog>();
    for (uint32_t i = 0; i < file.count(); ++i) {
        const std::optional<std::string_view> original = file.original(i);
        const std::optional<std::string_view> translation = file.translation(i);
        if (!original || !translation) return nullptr;
        const std::vector<std::string_view> english = splitAtNul(*original);
        const std::string_view msgid = english.front();
        if (msgid.empty()) {
            if (!readHeaderEntry(*translation, *catalog)) return nullptr;
            continue;
        }
        if (translation->empty()) continue;
        std::vector<std::string> forms;
        bool lost = false;
        for (const std::string_view form : splitAtNul(*translation))
            forms.push_back(pcText(form, lost));
        // A translation whose placeholders the English arguments do not give stays English
        // (checked in the PC set, in which printf gets it: a replaced letter may follow a '%').
        const std::string key = pcKey(msgid);
        const std::string plural = pcKey(english.back());
        if (!std::all_of(forms.begin(), forms.end(), [&](const std::string& form) {
                return translationFitsFormat(plural, form) || translationFitsFormat(key, form);
            })) {
            noteFault(*catalog, key, "placeholders the English does not give (left English)");
            continue;
        }
        if (lost) noteFault(*catalog, key, "a character the PC character set lacks");
        catalog->texts.emplace(key, std::move(forms));
    }
    return catalog;
}

const std::vector<std::string>* formsOf(std::string_view key) {
    if (!active) return nullptr;
    const auto found = active->texts.find(key);
    return found == active->texts.end() ? nullptr : &found->second;
}

}  // namespace

const char* tr(const char* english) {
    const std::vector<std::string>* forms = formsOf(english);
    return forms ? forms->front().c_str() : english;
}

const char* trn(const char* english, const char* englishPlural, unsigned long count) {
    const char* fallback = count == 1 ? english : englishPlural;
    const std::vector<std::string>* forms = formsOf(english);
    if (!forms) return fallback;
    const unsigned long form = active->plural.formFor(count);
    return form < forms->size() ? (*forms)[form].c_str() : fallback;
}

const char* trc(const char* context, const char* english) {
    const std::vector<std::string>* forms =
        formsOf(std::string(context) + kContextSeparator + english);
    return forms ? forms->front().c_str() : english;
}

bool loadMessageCatalog(std::span<const uint8_t> moFile) {
    std::unique_ptr<Catalog> catalog = readCatalog(moFile);
    active = catalog.get();
    if (catalog) catalogs.push_back(std::move(catalog));
    return active != nullptr;
}

const char* catalogLanguage() {
    return active ? active->language.c_str() : "";
}

void forgetMessageCatalogs() {
    active = nullptr;
    catalogs.clear();
}

std::optional<std::vector<std::string>> catalogFaults(std::span<const uint8_t> moFile) {
    const std::unique_ptr<Catalog> catalog = readCatalog(moFile);
    if (!catalog) return std::nullopt;
    return catalog->faults;
}

std::string formatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
