#include "toolkit/resources/safe_save.h"

#include "platform/platform.h"

namespace {

bool writeCopy(const std::string& copy, std::span<const uint8_t> bytes) {
    // A new file only: whatever is at the copy's name by now was put there by someone else.
    const plat::DosResult file = plat::dosCreateNew(copy);
    if (!file.ok()) return false;
    bool whole = true;
    if (!bytes.empty()) {
        const plat::DosResult wrote = plat::dosWrite(file.value, bytes);
        whole = wrote.ok() && wrote.value == static_cast<int>(bytes.size());
    }
    whole = whole && plat::dosCommit(file.value).ok();
    return plat::dosClose(file.value).ok() && whole;
}

}  // namespace

std::string safeSaveCopyName(std::string_view dosPath) {
    const size_t nameStart =
        dosPath.find_last_of("\\:") == std::string_view::npos ? 0 : dosPath.find_last_of("\\:") + 1;
    const std::string_view name = dosPath.substr(nameStart);
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    return std::string(dosPath.substr(0, nameStart)) + std::string(base) +
           (ext == "$$$" ? ".$$%" : ".$$$");
}

bool saveFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes) {
    const std::string copy = safeSaveCopyName(dosPath);
    plat::dosDelete(copy);  // a copy left by a save that was cut short
    if (!writeCopy(copy, bytes) || !plat::dosReplace(copy, dosPath).ok()) {
        plat::dosDelete(copy);
        return false;
    }
    // The file already holds the new bytes; a folder the host cannot commit changes nothing.
    plat::dosCommitFolder(dosPath);
    return true;
}
