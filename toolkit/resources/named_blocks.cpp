// SPDX-License-Identifier: GPL-3.0-or-later
// Named allocations: plain owned blocks that carry a label for the "no memory" message.
#include <new>
#include <string>

#include "core/translate.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/resources_internal.h"

BlockHolder allocNamed(const char* name, size_t size) {
    // Blocks were limited to one 64 KB segment; callers rely on nothing larger.
    if (size >= 65536 || plat::allocationShouldFail(name ? name : "")) return nullptr;
    BlockHolder block(new (std::nothrow) NamedBlock);
    if (!block) return nullptr;
    block->name = name ? name : "";
    block->bytes.assign(size, 0);
    return block;
}

void freeNamed(const char*, NamedBlock* block) {
    delete block;
}

void reportNoMemory(const char* name) {
    // The block's label (the second line) is the program's own name for it.
    const std::string first = std::string(tr("Memory cannot be allocated for")) + " ";
    resourceMessageBox(60, 40, {first.c_str(), name ? name : ""}, nullptr, tr("OK"), false);
}
