// SPDX-License-Identifier: GPL-3.0-or-later
// Trace lines: field order, JSON escaping, the file, and silence when no trace is open.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"

namespace {

TEST(Trace, BuildsOneObjectWithTickAndEvFirst) {
    plat::HeadlessSession session;
    // Moves the clock before the run, so that a tick other than 0 shows up in the line.
    session.advanceTicks(3);
    session.run([] {
        plat::TraceEvent("msgbox")
            .num("x", -60)
            .strings("lines", {"one", "two"})
            .null("left")
            .str("right", "OK")
            .boolean("fm", true)
            .numbers("glyphs", {1, 2, 300})
            .strings("empty", {})
            .emit();
    });
    // The run adds its own exit line after the event, so the trace is longer than one and the
    // first line is the one compared.
    ASSERT_GE(session.trace().size(), 1u);
    // Fields stand in the order of the calls, after tick and ev. An empty list is written as []
    // and not left out, and a negative number keeps its sign.
    EXPECT_EQ(session.trace()[0],
              "{\"tick\":3,\"ev\":\"msgbox\",\"x\":-60,\"lines\":[\"one\",\"two\"],"
              "\"left\":null,\"right\":\"OK\",\"fm\":true,\"glyphs\":[1,2,300],\"empty\":[]}");
}

TEST(Trace, EscapesStringsAsJson) {
    plat::HeadlessSession session;
    // The text is put together from pieces because a hex escape in C++ takes in as many hex digits
    // as follow: "\xff" right before "end" would swallow the 'e'. The zero is added as a string of
    // length 1, since inside a literal it would cut the text short.
    const std::string nasty = std::string("q\"b\\s/\n\r\t\b\f") + '\x01' + '\x1f' + '\x7f' +
                              "\x80\xff" + std::string(1, '\0') + "end";
    plat::TraceEvent("fatal").str("message", nasty).strings("k\"ey", {nasty}).emit();
    const std::string escaped =
        "\"q\\\"b\\\\s/\\n\\r\\t\\b\\f\\u0001\\u001f\\u007f\\u00c7\\u00a0\\u0000end\"";
    ASSERT_EQ(session.trace().size(), 1u);
    EXPECT_EQ(session.trace()[0], "{\"tick\":0,\"ev\":\"fatal\",\"message\":" + escaped +
                                      ",\"k\\\"ey\":[" + escaped + "]}");
}

// The game's texts are in the PC character set, the host's (paths, key names) in UTF-8: both
// come out as the characters they stand for, in plain-ASCII lines.
TEST(Trace, GameTextIsThePcCharacterSetAndHostTextUtf8) {
    plat::HeadlessSession session;
    // str() maps single bytes, so 0x89 becomes U+00EB, while hostText() decodes UTF-8. A character
    // beyond U+FFFF comes out as a surrogate pair, and the stray 0xFF as the replacement character
    // U+FFFD. Choosing the wrong call would garble the text without an error.
    plat::TraceEvent("inputbox-result")
        .str("text", "Zo\x89 M\x81ller \xE1\xC4")
        .hostText("file", "/home/zo\xc3\xab/\xf0\x9f\x98\x80 \xff.pdf")
        .emit();
    ASSERT_EQ(session.trace().size(), 1u);
    EXPECT_EQ(session.trace()[0],
              "{\"tick\":0,\"ev\":\"inputbox-result\",\"text\":\"Zo\\u00eb M\\u00fcller "
              "\\u00df\\u2500\",\"file\":\"/home/zo\\u00eb/\\ud83d\\ude00 \\ufffd.pdf\"}");
}

TEST(Trace, TraceEventsMatchTheWholeEventName) {
    plat::HeadlessSession session;
    plat::TraceEvent("msgbox").emit();
    plat::TraceEvent("msgbox-result").num("result", 0).emit();
    plat::TraceEvent("msgbox").str("ev", "x").emit();
    // The third event counts as a msgbox although it carries a further field named "ev". The
    // result event does not, since its name merely begins with the same letters.
    EXPECT_EQ(session.traceEvents("msgbox").size(), 2u);
    EXPECT_EQ(session.traceEvents("msgbox-result").size(), 1u);
    EXPECT_EQ(session.traceEvents("msg").size(), 0u);
}

TEST(Trace, FileGetsEveryLineAndTheExit) {
    test_support::ScratchFolder folder{"quorbix-platform"};
    plat::Options options;
    options.traceFile = (folder.root / "t.jsonl").string();
    {
        plat::HeadlessSession session(options);
        session.run([] {
            plat::TraceEvent("start").num("display", 4).emit();
            // Leaves the run at once with status 0; the exit line follows the event in the file,
            // at the same tick.
            plat::exitProgram(0);
        });
        // Flushed per line: complete while the session still runs.
        EXPECT_EQ(folder.readText("t.jsonl"),
                  "{\"tick\":0,\"ev\":\"start\",\"display\":4}\n"
                  "{\"tick\":0,\"ev\":\"exit\",\"code\":0}\n");
    }
}

// After the first emit() the object is spent, and a second call must write nothing rather than
// repeat the line.
TEST(Trace, EmitsOnlyOnce) {
    plat::HeadlessSession session;
    plat::TraceEvent e("once");
    e.emit();
    e.emit();
    EXPECT_EQ(session.traceEvents("once").size(), 1u);
}

}  // namespace
