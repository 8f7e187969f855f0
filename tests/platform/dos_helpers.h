// SPDX-License-Identifier: GPL-3.0-or-later
// Small DOS-service helpers shared by the platform tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform_test {

// The whole file through the DOS services, or "error N" with the DOS error code.
inline std::string readAll(std::string_view path) {
    const plat::DosResult f = plat::dosOpen(path, plat::OpenMode::read);
    if (!f.ok()) return "error " + std::to_string(f.error);
    std::string out;
    uint8_t buf[64];
    for (;;) {
        const plat::DosResult r = plat::dosRead(f.value, buf);
        if (!r.ok() || r.value == 0) break;
        out.append(reinterpret_cast<char*>(buf), r.value);
    }
    plat::dosClose(f.value);
    return out;
}

}  // namespace platform_test
