// Safe saves: the new copy is complete and committed before the old file goes.
#include "toolkit/resources/safe_save.h"

#include <string>

#include "platform/platform.h"

namespace {

// The path with its last component's extension replaced.
std::string besideWithExtension(std::string_view path, std::string_view extension) {
    const size_t slash = path.find_last_of("\\:");
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.find('.', nameStart);
    std::string out(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
    out += '.';
    out += extension;
    return out;
}

bool writeCommitted(const std::string& path, std::span<const uint8_t> bytes) {
    const plat::DosResult file = plat::dosCreate(path);
    if (!file.ok()) return false;
    const plat::DosResult wrote = plat::dosWrite(file.value, bytes);
    const plat::DosResult committed = plat::dosCommit(file.value);
    const plat::DosResult closed = plat::dosClose(file.value);
    return wrote.ok() && wrote.value == static_cast<int>(bytes.size()) && committed.ok() &&
           closed.ok();
}

}  // namespace

bool saveFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes) {
    const std::string target(dosPath);
    const std::string fresh = besideWithExtension(dosPath, "$$$");
    const std::string old = besideWithExtension(dosPath, "OLD");
    plat::dosDelete(fresh);
    if (!writeCommitted(fresh, bytes)) {
        plat::dosDelete(fresh);
        return false;
    }
    // DOS renames only onto a free name: the old file steps aside first.
    plat::dosDelete(old);
    const bool hadTarget = plat::dosRename(target, old).ok();
    if (!plat::dosRename(fresh, target).ok()) {
        if (hadTarget) plat::dosRename(old, target);
        plat::dosDelete(fresh);
        return false;
    }
    plat::dosDelete(old);
    return true;
}

bool finishSafeSave(std::string_view dosPath) {
    const std::string target(dosPath);
    const auto exists = [](const std::string& path) {
        const plat::DosResult file = plat::dosOpen(path, plat::OpenMode::read);
        if (file.ok()) plat::dosClose(file.value);
        return file.ok();
    };
    if (exists(target)) return true;
    const std::string fresh = besideWithExtension(dosPath, "$$$");
    const std::string old = besideWithExtension(dosPath, "OLD");
    // The new copy is complete once the old file has stepped aside.
    if (exists(old) && exists(fresh) && plat::dosRename(fresh, target).ok()) {
        plat::dosDelete(old);
        return true;
    }
    return exists(old) && plat::dosRename(old, target).ok();
}
