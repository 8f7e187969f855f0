// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes of the resource services (toolkit/resources/), which sit below the dialogs
// and reach them through the hook installed here at start-up.
#include <vector>

#include "toolkit/resources/resources.h"
#include "wiz/wiz.h"

namespace {

int showBox(const ResourceBox& box) {
    const std::vector<uint16_t> aligns(box.lines.size(), wiz_align::kCentre);
    return showMessageBox(box.x, box.y, box.lines.data(), aligns.data(),
                          static_cast<int>(box.lines.size()), box.left, box.right,
                          box.leftIsDefault ? 1 : 0, nullptr);
}

int showResourceBox(const ResourceBox& box) {
    if (!box.keepsDialogState) return showBox(box);
    const WizDialogState savedState = wizState;
    const WizControlState savedControls = wizControlState;
    const int answer = showBox(box);
    wizState = savedState;
    wizControlState = savedControls;
    return answer;
}

}  // namespace

void installResourceBoxes() {
    setResourceBoxHook(showResourceBox);
}
