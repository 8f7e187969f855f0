// SPDX-License-Identifier: GPL-3.0-or-later
// Named allocations: plain owned blocks that carry a label for the "no memory" message.
#include <new>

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
    resourceMessageBox(60, 40, {"Memory cannot be allocated for ", name ? name : ""}, nullptr, "OK",
                       false);
}
