// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker sounds are not stored: each is synthesised from a small recipe into a 2,000-byte
// block of 16-bit words. The arithmetic is 16-bit on purpose: products keep their low 16 bits
// and quotients are signed, which gives several sounds their character (sound 39 wraps from
// 440 to 65,136 in the middle of its sweep).
#include "core/little_endian.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

uint16_t low16(int32_t value) {
    return static_cast<uint16_t>(value);
}

// Word-indexed writes into the block; nothing lands outside it.
class Words {
public:
    explicit Words(std::span<uint8_t> block) : block_(block) {}

    void put(int index, uint16_t value) {
        if (index >= 0) writeLe16(block_, static_cast<size_t>(index) * 2, value);
    }
    void header(int index) {
        put(index, kDivisorFormMark);
        put(index + 1, 48);
    }
    void entry(int index, uint16_t divisor, uint16_t duration) {
        put(index, divisor);
        put(index + 1, duration);
    }
    // The closing entries every sequence ends with: an inaudible tick, then the end mark.
    void close(int index) {
        entry(index, 2, 1);
        entry(index + 2, kSequenceEnd, 1);
    }

private:
    std::span<uint8_t> block_;
};

// 100 (i - 2) / 2 and the like: i is even, so (i - 2) / 2 counts the entries, and the step is
// applied to that count (the reading that gives sound 12 its falls from 5,000 to 700).
int32_t steps(int i) {
    return (i - 2) / 2;
}

uint16_t durationFromLowBits(int i) {
    return static_cast<uint16_t>((i & 3) + 1);
}

// 19000 / (((i and 0xFF00) or ((i and 0xFF) xor 0x52)) + 2) + 1: the shared wobble of 5 and 31.
uint16_t wobble(int i) {
    const auto divisor = static_cast<int16_t>(((i & 0xFF00) | ((i & 0xFF) ^ 0x52)) + 2);
    return low16(19000 / divisor + 1);
}

void sweep(Words& w, int first, int last, int32_t from, int32_t step, uint16_t duration) {
    for (int i = first; i <= last; i += 2) w.entry(i, low16(from + step * steps(i)), duration);
}

void build1(Words& w) {
    for (int i = 2; i <= 276; i += 2) w.entry(i, low16(3 * i + 1), durationFromLowBits(i));
    w.close(278);
}

void build2(Words& w) {
    for (int i = 2; i <= 188; i += 2) {
        w.entry(i, low16(static_cast<int16_t>(27000 / i) + 1), durationFromLowBits(i));
    }
    w.close(190);
}

void build4(Words& w) {
    for (int i = 2; i <= 488; i += 2) {
        const auto divisor = static_cast<int16_t>(((i & 0xFF00) | ((i & 0xFF) ^ 0xF2)) + 1);
        const int32_t quotient = int32_t{47000} / divisor;  // 32-bit dividend, signed
        w.entry(i, low16(quotient + 1), durationFromLowBits(i));
    }
    w.close(490);
}

void build5(Words& w) {
    for (int i = 2; i <= 418; i += 2) {
        const uint16_t s = (i & 2) ? low16((i & 0x33F7) * 100 + 1) : wobble(i);
        w.entry(i, s, 1);
    }
    w.close(420);
}

void build6(Words& w) {
    for (int i = 2; i <= 318; i += 2) {
        const uint16_t s = (i & 8) ? low16((i & 0x2943) * 10000 + 1)
                                   : low16(static_cast<int16_t>(23000 / (i + 2)) + 1);
        w.entry(i, s, 1);
    }
    w.close(320);
}

void build11(Words& w) {
    int32_t s = 10;
    for (int i = 2; i <= 118; i += 2) {
        w.entry(i, low16(s), 9);
        if (i & 4) s += 10;
    }
    w.close(120);
}

void build17(Words& w) {
    for (int i = 2; i <= 318; i += 2) {
        if (i % 4 == 0) {
            w.entry(i, low16(1000 * i), 5);
        } else {
            w.entry(i, 34464, 1);
        }
    }
    w.close(320);
}

void build19(Words& w) {
    for (int i = 2; i <= 818; i += 2) w.entry(i, i % 4 == 0 ? 20000 : low16(100 * i), 1);
    w.close(820);
}

void build22(Words& w) {
    sweep(w, 2, 18, 20000, -600, 48);
    for (int i = 20; i <= 28; i += 2) w.entry(i, 0, 48);
    for (int i = 30; i <= 298; i += 2) w.entry(i, 2000, 2);
    w.close(300);
}

void build30(Words& w) {
    for (int i = 2; i <= 118; i += 2) {
        if (i % 4 == 0) {
            w.entry(i, low16(120 * i), 1);
        } else {
            w.entry(i, low16(200 * i), 2);
        }
    }
    w.close(120);
}

void build31(Words& w) {
    for (int i = 2; i <= 418; i += 2) w.entry(i, wobble(i), 1);
    w.close(420);
}

void build33(Words& w) {
    w.header(380);
    for (int i = 382; i <= 418; i += 2) {
        uint16_t s = 0;
        if (i & 0x40) {
            s = 50000;
        } else {
            s = i % 4 == 0 ? low16(201 * i) : low16(10 * i);
        }
        w.entry(i, s, 64);
    }
    w.close(420);
}

void build37(Words& w) {
    for (int i = 2; i <= 288; i += 2) {
        if (i & 4) {
            w.entry(i, low16(12 * i + 1), 6);
        } else {
            w.entry(i, low16(i * (i & 0x12C) + 1), 2);
        }
    }
    w.close(290);
}

void build39(Words& w) {
    w.header(100);
    for (int i = 102; i <= 148; i += 2) w.entry(i, low16(50000 - 420 * i), 2);
    w.close(150);
}

void build40(Words& w) {
    uint8_t c = 232;
    for (int i = 2; i <= 208; i += 2) {
        const uint16_t s = (i & 8) ? low16(0xF9FF * 100 + 1) : low16(i * (c & 0x64) + 1);
        w.entry(i, s, static_cast<uint16_t>((i & 4) | 2));
        --c;
    }
    w.close(210);
}

void build9(Words& w) {
    for (int i = 2; i <= 158; i += 2) {
        w.entry(i, low16(1000 + 100 * steps(i)), durationFromLowBits(i));
    }
    w.close(160);
}

void build10(Words& w) {
    sweep(w, 2, 818, 10000, -10, 10);
    w.close(820);
}

void build12(Words& w) {
    w.header(300);
    sweep(w, 302, 388, 20000, -100, 10);
    w.close(390);
}

void build20(Words& w) {
    sweep(w, 2, 118, 20000, -200, 28);
    w.close(120);
}

void build21(Words& w) {
    sweep(w, 2, 68, 20000, -600, 18);
    w.close(70);
}

void build25(Words& w) {
    sweep(w, 2, 48, 14000, -600, 18);
    w.close(50);
}

struct Recipe {
    int n;
    void (*build)(Words&);
    int startWord;  // where the sequence starts: 0, or its second header
};

constexpr Recipe kRecipes[] = {
    {1, build1, 0},   {2, build2, 0},   {4, build4, 0},     {5, build5, 0},     {6, build6, 0},
    {9, build9, 0},   {10, build10, 0}, {11, build11, 0},   {12, build12, 300}, {17, build17, 0},
    {19, build19, 0}, {20, build20, 0}, {21, build21, 0},   {22, build22, 0},   {25, build25, 0},
    {30, build30, 0}, {31, build31, 0}, {33, build33, 380}, {37, build37, 0},   {39, build39, 100},
    {40, build40, 0},
};

}  // namespace

size_t buildSpeakerSequence(int n, std::span<uint8_t> block) {
    Words w(block);
    w.header(0);
    for (const Recipe& r : kRecipes) {
        if (r.n == n) {
            r.build(w);
            return static_cast<size_t>(r.startWord) * 2;
        }
    }
    w.close(2);  // no recipe: a sequence that plays nothing audible
    return 0;
}
