// SPDX-License-Identifier: GPL-3.0-or-later
// The headless script: parsing, delivery of happenings at polls, timing, the end of a script,
// shots and state lines.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"
#include "tests/support/png_pixels.h"

namespace {

// A key as the BIOS delivers it, scan code in the high byte and character in the low byte, with
// the tick at which it was read.
struct KeyAt {
    uint16_t key;
    uint32_t tick;
};

// Polls like a screen does (one poll, idle when nothing came) and records the keys; stops
// after `count` keys.
std::vector<KeyAt> collectKeys(size_t count) {
    std::vector<KeyAt> keys;
    while (keys.size() < count) {
        if (plat::keyAvailable()) {
            keys.push_back({plat::readKey(), plat::biosTicks()});
        } else {
            // Virtual time moves on in idle(), so a loop that polled without it would never reach
            // the next key. It is also where a finished script ends the run: if fewer than `count`
            // keys come, this function does not return and the caller's vector stays as it was.
            plat::idle();
        }
    }
    return keys;
}

// Holds the outermost values still accepted: the plane's corners 0 0 and 319 199, waits of 0 and
// 2147483647, and a repeat rate of 30. It also covers a CRLF line end, leading blanks, an empty
// text and an upper-case .PNG; the refused neighbours of several of these are in the table below.
TEST(ScriptParse, GoodLinesAreAccepted) {
    plat::HeadlessSession session;
    std::string error;
    EXPECT_TRUE(
        session.script("# a comment\n"
                       "\n"
                       "   key Enter Esc a A 1 ! Ctrl+C Alt+X F10 PgDn  # trailing comment\n"
                       "type \"Hello, world\"\n"
                       "type \"quote \\\" and backslash \\\\\"\n"
                       "type \"\"\n"
                       "click 0 0\r\n"
                       "press 319 199\n"
                       "move 10 20\n"
                       "release 10 20\n"
                       "wait 0\n"
                       "wait 2147483647\n"
                       "hold Left 1\nhold a 18 30\n"
                       "shot screen-1_a.PNG\n"
                       "state\n",
                       &error))
        << error;
}

// One script line that must be refused; `why` is shown only when the parser wrongly accepts it.
struct BadLine {
    const char* line;
    const char* why;
};

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, IsRefusedWithItsLineNumber) {
    plat::HeadlessSession session;
    std::string error;
    const std::string text = "wait 1\n# fine so far\n" + std::string(GetParam().line) + "\nstate\n";
    EXPECT_FALSE(session.script(text, &error)) << GetParam().why;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// Several entries sit one step past a value accepted above: x 320, y 200, a wait of 2147483648 and
// a rate of 31. When a limit changes, change the entry here and its accepted partner together.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptBadLine,
    ::testing::Values(
        BadLine{"frobnicate 1 2", "unknown command"}, BadLine{"Key a", "commands are lower case"},
        BadLine{"key", "no key name"}, BadLine{"key Enter Foo", "unknown name"},
        BadLine{"key F11", "no such function key"}, BadLine{"key Ctrl+1", "Ctrl with a digit"},
        BadLine{"type abc", "unquoted text"}, BadLine{"type \"abc", "unterminated quote"},
        BadLine{"type \"a\\qb\"", "unknown escape"}, BadLine{"type \"a\" \"b\"", "two texts"},
        BadLine{"type \"ab\"c", "text after the quote"},
        BadLine{"type \"\xe6\x97\xa5\"", "no key for it"}, BadLine{"type \"\xc3\"", "bad UTF-8"},
        BadLine{"click 320 0", "x beyond the plane"}, BadLine{"press 0 200", "y beyond the plane"},
        BadLine{"move -1 0", "negative"}, BadLine{"release 1", "missing y"},
        BadLine{"click 1 2 3", "extra argument"}, BadLine{"click 1x 2", "junk"},
        BadLine{"wait", "no count"}, BadLine{"wait -1", "negative count"},
        BadLine{"wait 2147483648", "count too large"}, BadLine{"wait 5 6", "two counts"},
        BadLine{"shot", "no name"}, BadLine{"shot a.bmp", "not a png"},
        BadLine{"shot ../x.png", "a path"}, BadLine{"shot sub/x.png", "a folder"},
        BadLine{"shot .png", "no name"}, BadLine{"state now", "argument"},
        BadLine{"hold Left", "no ticks"}, BadLine{"hold Left 0", "held no time"},
        BadLine{"hold Foo 5", "unknown name"}, BadLine{"hold Left 5 31", "repeats too fast"},
        BadLine{"hold Left 5 1", "repeats too slow"}, BadLine{"hold Left 5 10 2", "extra"}));

TEST(ScriptParse, LineNumbersContinueAcrossCalls) {
    plat::HeadlessSession session;
    std::string error;
    ASSERT_TRUE(session.script("wait 1\nwait 2\n", &error));
    ASSERT_TRUE(session.script("# three\n", &error));
    EXPECT_FALSE(session.script("key Enter\nbogus\n", &error));
    EXPECT_NE(error.find("line 5"), std::string::npos) << error;
}

TEST(ScriptRun, KeysArriveOneTickApartInOrder) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("key a b\ntype \"C!\"\nkey Enter\n"));
    std::vector<KeyAt> keys;
    session.run([&] { keys = collectKeys(5); });
    // The words for a, b, C, ! and Enter. 0x1E61, for example, is scan code 0x1E with the
    // character 0x61. The scan code belongs to the physical key, so '!' carries 0x02, the code of
    // the 1 key.
    const std::vector<uint16_t> expected{0x1E61, 0x3062, 0x2E43, 0x0221, 0x1C0D};
    ASSERT_EQ(keys.size(), expected.size());
    EXPECT_EQ(keys[0].tick, 0u);  // the first is due at once
    // The spacing is a lower limit, and it holds across command borders too: between two names of
    // one key command, between the characters of a text, and from one command to the next.
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, expected[i]);
        if (i > 0) {
            EXPECT_GE(keys[i].tick, keys[i - 1].tick + 1);
        }
    }
}

TEST(ScriptRun, HappeningsWaitForAPollAndOnlyThenStartTheirSpacing) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("key a\nkey b\n"));
    session.run([] {
        // Each idle takes one millisecond of virtual time and a BIOS tick about 55, so 300 of them
        // end in tick 5 (300 / 54.9 = 5.46).
        for (int i = 0; i < 300; ++i) plat::idle();  // no poll: nothing is handed over
        const uint32_t start = plat::biosTicks();
        ASSERT_EQ(start, 5u);
        // This first poll hands over 'a', although it was due at tick 0. The one-tick spacing
        // starts here and not at the due time, so 'b' comes at tick 6. Counted from the due time,
        // 'b' would already be waiting as well.
        ASSERT_TRUE(plat::keyAvailable());
        EXPECT_EQ(plat::readKey(), 0x1E61);
        EXPECT_FALSE(plat::keyAvailable());  // the next one is a tick away
        const auto rest = collectKeys(1);
        EXPECT_EQ(rest[0].key, 0x3062);
        EXPECT_EQ(rest[0].tick, start + 1);
    });
}

TEST(ScriptRun, WaitDelaysTheNextCommandByItsTicks) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("wait 10\nkey a\nwait 3\nkey b\n"));
    std::vector<KeyAt> keys;
    session.run([&] { keys = collectKeys(2); });
    EXPECT_EQ(keys[0].tick, 10u);
    // Traced: 'a' is handed over at tick 10, the spacing makes the next command due at 11, and the
    // wait of 3 starts there, so 'b' comes at 14 and not at 13.
    EXPECT_EQ(keys[1].tick, 14u);  // spacing tick, then the wait reached at tick 11
}

// A held key repeats like a PC keyboard: the first repeat half a second after it went down,
// then 10 a second, into the type-ahead buffer; the next command comes when the key goes up.
// (The key goes down at the poll after the first millisecond.)
TEST(ScriptRun, AHeldKeyRepeatsAsTypematicAndThenLetsTheScriptGoOn) {
    plat::HeadlessSession session;
    // The key goes down at 1 ms and repeats at 501 ms, then every 100 ms. Tick 20 begins at about
    // 1099 ms, just before the repeat due at 1101, so the list ends at 1001: one press and six
    // repeats.
    ASSERT_TRUE(session.script("hold Left 20\nkey a\n"));
    std::vector<uint64_t> leftMs;
    uint32_t aTick = 0;
    session.run([&] {
        // Tick 0 doubles as "not seen yet", which works because 'a' cannot come before the hold
        // has ended. The inner loop empties the buffer after each idle, so the time noted for a
        // repeat is the millisecond in which it arrived.
        while (aTick == 0) {
            plat::idle();
            while (plat::keyAvailable()) {
                if (plat::readKey() == 0x4B00) {
                    leftMs.push_back(session.virtualMilliseconds());
                } else {
                    aTick = plat::biosTicks();
                }
            }
        }
    });
    EXPECT_EQ(leftMs, (std::vector<uint64_t>{1, 501, 601, 701, 801, 901, 1001}));
    EXPECT_EQ(aTick, 20u);
}

// The repeats come whether the program polls or not, at the rate given; a full buffer (15
// keys) drops the rest, as the BIOS does.
TEST(ScriptRun, AHeldKeyFillsTheBufferWhileNothingPolls) {
    struct Case {
        const char* script;
        uint32_t untilTick;
        int keys;
    };
    // At 30 a second the repeats are about 33 ms apart, starting 500 ms after the press. By tick
    // 14 (about 769 ms) nine have come, the last near 767 ms, which makes 10 keys with the press.
    // By tick 60 (about 3295 ms) far more than 15 have come, so the buffer's size sets the count.
    for (const Case& c : {Case{"hold Down 14 30\n", 14, 10}, Case{"hold Down 60 30\n", 60, 15}}) {
        plat::HeadlessSession session;
        ASSERT_TRUE(session.script(c.script));
        int keys = 0;
        session.run([&] {
            plat::keyAvailable();  // the poll that hands the key down over
            while (plat::biosTicks() < c.untilTick) plat::idle();
            while (plat::keyAvailable() && plat::readKey() == 0x5000) ++keys;
        });
        EXPECT_EQ(keys, c.keys) << c.script;
    }
}

// A mouse status that differs from the one before it, with the tick at which the loop first saw
// it.
struct MouseChange {
    plat::MouseStatus status;
    uint32_t tick;
};

TEST(ScriptRun, ClickIsAPressThenAReleaseAtLeastATickLater) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("move 100 50\nclick 10 20\n"));
    std::vector<MouseChange> changes;
    // Must match the driver's starting state exactly, or the first poll would be recorded as a
    // change and shift the three expected entries by one.
    plat::MouseStatus last{0, 320, 100};  // the driver starts centred, no button down
    session.run([&] {
        // The click shows up as two changes, not three: position and button arrive together in the
        // press, and the release alters only the button. With the move before it that makes three.
        // Polls that see nothing new record nothing.
        while (changes.size() < 3) {
            const plat::MouseStatus m = plat::mouseStatus();
            if (m.buttons != last.buttons || m.x != last.x || m.y != last.y) {
                changes.push_back({m, plat::biosTicks()});
                last = m;
            }
            plat::idle();
        }
    });
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].status.x, 200);  // driver x is twice the plane x
    EXPECT_EQ(changes[0].status.y, 50);
    EXPECT_EQ(changes[0].status.buttons, 0);
    EXPECT_EQ(changes[1].status.buttons, 1);
    EXPECT_EQ(changes[1].status.x, 20);
    EXPECT_EQ(changes[1].status.y, 20);
    EXPECT_EQ(changes[2].status.buttons, 0);
    EXPECT_EQ(changes[2].status.x, 20);
    EXPECT_GE(changes[2].tick, changes[1].tick + 1);
}

TEST(ScriptRun, ScriptEndEndsTheRunWithStatus3OneTickLater) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("wait 5\nkey a\n"));
    uint32_t seenAt = 0;
    uint32_t lastTick = 0;
    // The body never returns. The script's end leaves it from inside idle(), and run() then gives
    // back 3, so code after the endless loop would not be reached.
    const int code = session.run([&] {
        for (;;) {
            // Noted before the idle, so it holds the last tick in which the body still ran. 'a'
            // comes at tick 5 and the end falls due one tick later, at 6, which is the tick in the
            // exit line but is never seen here.
            lastTick = plat::biosTicks();
            if (plat::keyAvailable()) {
                plat::readKey();
                seenAt = lastTick;
            }
            plat::idle();
        }
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(seenAt, 5u);
    EXPECT_EQ(lastTick, 5u);  // the idle that starts tick 6 ends the run
    const auto exits = session.traceEvents("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0], "{\"tick\":6,\"ev\":\"exit\",\"code\":3}");
}

// The run does not stop when the last command is read: the 20 ticks pass first, and then comes the
// same one-tick delay as after a key. lastTick is taken before each idle, so it stops at 20.
TEST(ScriptRun, TrailingWaitIsServedBeforeTheEnd) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("wait 20\n"));
    uint32_t lastTick = 0;
    EXPECT_EQ(session.run([&] {
        for (;;) {
            lastTick = plat::biosTicks();
            plat::idle();
        }
    }),
              3);
    EXPECT_EQ(lastTick, 20u);  // the run ends as tick 21 begins
}

// The waiting script plays no part, because neither body idles. A plain return gives 0 and
// exitProgram() gives its argument. One session can run several bodies, and each run writes its
// own exit event, hence two.
TEST(ScriptRun, ABodyThatReturnsEndsWithItsOwnStatus) {
    plat::HeadlessSession session;
    ASSERT_TRUE(session.script("wait 100\n"));
    EXPECT_EQ(session.run([] {}), 0);
    EXPECT_EQ(session.run([] { plat::exitProgram(7); }), 7);
    EXPECT_EQ(session.traceEvents("exit").size(), 2u);
}

TEST(ScriptRun, StateLinesCarryTheReportersFields) {
    plat::HeadlessSession session;
    // A state line takes no spacing tick: the first comes at tick 0 and the wait of 2 puts the
    // second at tick 2, not 3. Neither needs a poll, as the body below does nothing but idle.
    ASSERT_TRUE(session.script("state\nwait 2\nstate\n"));
    int calls = 0;
    // The reporter receives an event that already holds tick and ev, and adds its fields behind
    // them. It runs once for each state command, which the rising `calls` value shows.
    plat::setStateReporter([&](plat::TraceEvent& e) { e.num("calls", ++calls).str("who", "me"); });
    session.run([] {
        for (;;) plat::idle();
    });
    const auto states = session.traceEvents("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], "{\"tick\":0,\"ev\":\"state\",\"calls\":1,\"who\":\"me\"}");
    EXPECT_EQ(states[1], "{\"tick\":2,\"ev\":\"state\",\"calls\":2,\"who\":\"me\"}");
}

TEST(ScriptRun, ShotWritesThePlaneInItsShownColours) {
    test_support::ScratchFolder folder{"quorbix-platform"};
    plat::Options options;
    options.shotsDir = folder.root.string();
    plat::HeadlessSession session(options);
    ASSERT_TRUE(session.script("shot ega.png\n"));
    // The shot is due at once but is taken while the body idles. Mode, pixels and palette must
    // therefore be complete before the first idle(), or the picture would show an unfinished
    // screen.
    session.run([] {
        plat::setVideoMode(plat::VideoMode::ega);
        // The plane has one byte per pixel, 320 to a row, so (x, y) is at y * 320 + x: 199 * 320
        // is the lower left corner and 100 * 320 + 160 is the pixel read back at (160, 100).
        uint8_t* plane = plat::videoPlane();
        plane[0] = 1;                 // blue
        plane[319] = 6;               // brown (register 0x14)
        plane[199 * 320] = 15;        // white
        plane[100 * 320 + 160] = 12;  // light red
        // EGA registers hold six bits: the low three add 0xAA to blue, green and red, the high
        // three add 0x55. So 0x14 is red 0xAA with green 0x55, which is brown, and 0x38 with no
        // low bit gives 0x55 in all three channels.
        std::array<uint8_t, 16> regs{};
        for (int i = 0; i < 16; ++i)
            regs[i] = static_cast<uint8_t>(i == 12 ? 0x3C : 0x38 | (i & 7));
        regs[6] = 0x14;
        regs[1] = 0x01;
        regs[15] = 0x3F;
        plat::setEgaPalette(regs);
        // The pixels were written straight through the pointer, with no platform call that could
        // notice them, so the change is announced before the idling starts.
        plat::markPlaneChanged();
        for (;;) plat::idle();
    });
    const test_support::RgbPicture shot =
        test_support::readPngRgb((folder.root / "ega.png").string());
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 200);
    EXPECT_EQ(shot.at(0, 0), 0x0000AAu);
    EXPECT_EQ(shot.at(319, 0), 0xAA5500u);
    EXPECT_EQ(shot.at(0, 199), 0xFFFFFFu);
    EXPECT_EQ(shot.at(160, 100), 0xFF5555u);
    EXPECT_EQ(shot.at(1, 1), 0x555555u);  // value 0 through register 0x38: dark grey
}

// Time in a session is virtual, so two runs of one script must agree in the ticks of their trace
// lines as well as in content. A real clock or state left over from the first session would make
// the traces differ.
TEST(ScriptRun, SameScriptSameTrace) {
    auto runOnce = [] {
        plat::HeadlessSession session;
        EXPECT_TRUE(session.script("key a\nwait 3\nclick 5 5\nstate\ntype \"xy\"\n"));
        session.run([] {
            for (;;) {
                // The mouse is asked only in rounds without a key. While the button is down, each
                // round adds another button event, so the trace also depends on how long the click
                // lasts.
                if (plat::keyAvailable()) {
                    plat::TraceEvent("key").num("word", plat::readKey()).emit();
                } else if (plat::mouseStatus().buttons) {
                    plat::TraceEvent("button").emit();
                }
                plat::idle();
            }
        });
        return session.trace();
    };
    const auto first = runOnce();
    EXPECT_EQ(first, runOnce());
    // Two empty traces would be equal too, so this makes sure that keys, button and state really
    // came through.
    EXPECT_GT(first.size(), 4u);
}

}  // namespace
