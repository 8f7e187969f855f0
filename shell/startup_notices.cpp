// SPDX-License-Identifier: GPL-3.0-or-later
// Each problem the platform found at start (a data folder that cannot be written, a drive
// mapped to a missing folder, a damaged configuration file) in a message box of its own.
#include "shell/startup_notices.h"

#include <vector>

#include "core/translate.h"
#include "platform/platform.h"
#include "wiz/wiz.h"

void showStartupNotices() {
    constexpr size_t kMaxLines = 4;
    for (const std::vector<std::string>& notice : plat::startupNotices()) {
        const char* lines[kMaxLines];
        uint16_t aligns[kMaxLines];
        int count = 0;
        for (const std::string& line : notice) {
            if (count == static_cast<int>(kMaxLines)) break;
            lines[count] = line.c_str();
            aligns[count++] = wiz_align::kCentre;
        }
        if (count > 0) showMessageBox(60, 60, lines, aligns, count, nullptr, tr("OK"), 0, nullptr);
    }
}
