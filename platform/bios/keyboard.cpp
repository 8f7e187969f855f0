// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS type-ahead buffer: 15 key words, oldest first; a full buffer drops the new key.
#include "platform/platform_state.h"

namespace plat {
namespace detail {

bool pushKey(uint16_t keyWord) {
    KeyBuffer& k = state().keys;
    if (k.count >= kKeyBufferSize) return false;
    k.words[(k.head + k.count) % kKeyBufferSize] = keyWord;
    ++k.count;
    return true;
}

void clearKeys() {
    state().keys = KeyBuffer{};
}

}  // namespace detail

bool keyAvailable() {
    detail::notePoll();
    return detail::state().keys.count > 0;
}

uint16_t peekKey() {
    detail::notePoll();
    const detail::KeyBuffer& k = detail::state().keys;
    return k.count > 0 ? k.words[k.head] : 0;
}

uint16_t readKey() {
    detail::notePoll();
    detail::KeyBuffer& k = detail::state().keys;
    if (k.count == 0) return 0;
    const uint16_t w = k.words[k.head];
    k.head = (k.head + 1) % detail::kKeyBufferSize;
    --k.count;
    return w;
}

}  // namespace plat
