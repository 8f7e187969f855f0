// SPDX-License-Identifier: GPL-3.0-or-later
// The overflow lines of the trace: a text whose columns run beyond its port's clip or the
// screen, or that is longer than what the Toolkit draws of it, is named with its width and
// the room it had, and only when the run asks for them.
#include <string>

#include "tests/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

plat::Options withOverflowLines(bool on) {
    plat::Options o;
    o.traceOverflow = on;
    return o;
}

class OverflowLines : public ToolkitTest {
protected:
    OverflowLines() : ToolkitTest(4, withOverflowLines(true)) {}
    std::vector<std::string> lines() const { return session_.traceEvents("overflow"); }
};

class NoOverflowLines : public ToolkitTest {
protected:
    NoOverflowLines() : ToolkitTest(4, withOverflowLines(false)) {}
};

void drawAt(int x, const char* text) {
    tkMoveTo(static_cast<int16_t>(x), 50);
    tkDrawText(text);
}

TEST_F(OverflowLines, TextWithinItsPortIsNotReported) {
    drawAt(0, "Hello");
    drawAt(320 - tkTextWidth("Hello"), "Hello");  // its last column on the screen's last
    port_.clipLeft = 100;
    port_.clipRight = 199;
    tkSetPort(&port_);
    drawAt(100, "Hello");
    EXPECT_TRUE(lines().empty());
}

TEST_F(OverflowLines, TextBeyondTheScreenGivesTheRoomRightOfThePen) {
    const int width = tkTextWidth("Hello world");
    drawAt(300, "Hello world");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find(R"("place":"screen","text":"Hello world","width":)" +
                              std::to_string(width) + R"(,"room":20)"),
              std::string::npos)
        << lines()[0];
}

TEST_F(OverflowLines, TextBeyondAPortsClipOnEitherSide) {
    port_.originX = 50;
    port_.clipLeft = 10;
    port_.clipRight = 59;  // screen columns 60..109
    tkSetPort(&port_);
    drawAt(40, "Hello world");  // from column 90
    drawAt(5, "Hi");            // from column 55
    const auto found = lines();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].find(R"("place":"clip","text":"Hello world")"), std::string::npos);
    EXPECT_NE(found[0].find(R"("room":20)"), std::string::npos) << found[0];
    EXPECT_NE(found[1].find(R"("place":"clip","text":"Hi","width":8,"room":50)"), std::string::npos)
        << found[1];
}

// An accented text is named in its letters: the trace writes the PC set's codes as Unicode.
TEST_F(OverflowLines, TheTextIsNamedInItsLetters) {
    drawAt(310, "Zo\x89");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find(R"("text":"Zo\u00eb")"), std::string::npos) << lines()[0];
}

TEST_F(OverflowLines, TextLongerThanWhatIsDrawnIsReportedInCharacters) {
    const std::string text(90, 'i');
    drawAt(0, text.c_str());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find(R"("place":"length")"), std::string::npos);
    EXPECT_NE(lines()[0].find(R"("width":90,"room":80)"), std::string::npos) << lines()[0];
}

TEST_F(NoOverflowLines, NothingIsReportedUnlessAsked) {
    drawAt(300, "Hello world");
    drawAt(0, std::string(90, 'i').c_str());
    tkReportOverflow("button", "OK", 20, 10);
    EXPECT_TRUE(session_.traceEvents("overflow").empty());
}

}  // namespace
}  // namespace toolkit_test
