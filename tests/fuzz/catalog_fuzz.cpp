// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the message catalog: any bytes as a .mo file, then texts looked up in it (plain, with
// a context, with counts through its plural rule) and formatted. A damaged catalog is refused
// and leaves English; none may crash, read out of bounds or loop.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/people_dates.h"
#include "core/translate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    const bool taken = loadMessageCatalog(std::span(data, size));
    const char* texts[] = {tr("Level %d"),
                           tr("May"),
                           trc("month", "May"),
                           trn("%d problem", "%d problems", 0),
                           trn("%d problem", "%d problems", 1),
                           trn("%d problem", "%d problems", 2),
                           trn("%d problem", "%d problems", 0xFFFFFFFFul)};
    size_t total = 0;
    for (const char* text : texts) total += std::strlen(text);
    if (!taken && std::strcmp(texts[0], "Level %d") != 0) __builtin_trap();
    for (unsigned long n = 0; n < 200; ++n) total += std::strlen(trn("a", "b", n));
    (void)catalogFaults(std::span(data, size));
    total += dateForPeople(2027, 1, 4).size() + storedDateForPeople("May 4, 2027").size();
    (void)total;
    forgetMessageCatalogs();
    return 0;
}
