// SPDX-License-Identifier: GPL-3.0-or-later
// File-name syntax and the directory line.
#include "tests/requester/requester_fixture.h"

namespace requester_test {
namespace {

// Two tables drive the tests here, one row per test. A name goes through isLegalFileName inside a
// session, because a refusal opens a message box that the script has to close; both the answer and
// the box are then checked. A directory goes straight to shownDirectory, which needs only an
// output buffer and its size.
struct NameCase {
    const char* name;
    int legal;
};

class Names : public RequesterTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, FollowTheDosRules) {
    start();
    script("key Enter");  // closes the "Illegal filename." box when there is one
    // Neither valid answer, so a body that never ran fails the comparison.
    int legal = -1;
    run([&] { legal = isLegalFileName(GetParam().name); });
    EXPECT_EQ(legal, GetParam().legal) << GetParam().name;
    const auto shown = boxes();
    // Fatal on purpose: shown[0] below is read only once the single box is known to exist.
    ASSERT_EQ(shown.size(), legal ? 0u : 1u);
    if (!legal) {
        EXPECT_NE(shown[0].find(R"("x":45,"y":50,"lines":["Illegal filename."],"left":null,)"
                                R"("right":"OK")"),
                  std::string::npos)
            << shown[0];
    }
}

// The length limits are met from both sides: ABCDEFGH.ABC (8 + 3) passes, while nine letters
// before the dot or four after it fail. An empty name counts as legal.
INSTANTIATE_TEST_SUITE_P(Cases, Names,
                         ::testing::Values(NameCase{"TEST", 1}, NameCase{"TEST.DAT", 1},
                                           NameCase{"", 1}, NameCase{"ABCDEFGH.ABC", 1},
                                           NameCase{"a-b_c.d", 1}, NameCase{"ABCDEFGHI.DAT", 0},
                                           NameCase{"AB.CDEF", 0}, NameCase{"A.B.C", 0},
                                           NameCase{"..", 0}, NameCase{"A B", 0},
                                           NameCase{"..\\X", 0}, NameCase{"C:X", 0},
                                           NameCase{"A/B", 0}, NameCase{"[DATA]", 0},
                                           NameCase{"X.\"", 0}, NameCase{"A|B", 0},
                                           NameCase{"A\tB", 0}, NameCase{"A;B", 0},
                                           // Host files have ASCII names: no letter above 127.
                                           NameCase{"ZO\x89.REC", 0}, NameCase{"A.\x81", 0},
                                           NameCase{"A\x7F", 0}));

struct LineCase {
    const char* directory;
    const char* shown;
};

class DirectoryLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DirectoryLine, ShowsTheTailOfLongPaths) {
    char out[80];
    shownDirectory(GetParam().directory, out, sizeof out);
    EXPECT_STREQ(out, GetParam().shown);
}

// A path of 22 characters is shown whole; at 23 it becomes ".. " plus a tail starting at a
// backslash. The last path has no backslash within its final 20 characters, so exactly those, G to
// Z, are shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryLine,
    ::testing::Values(LineCase{"C:\\", "C:\\"},
                      LineCase{"C:\\DATA\\TWENTYTWO", "C:\\DATA\\TWENTYTWO"},              // 17
                      LineCase{"C:\\ABCDEFGH\\ABCDEFG\\XY", "C:\\ABCDEFGH\\ABCDEFG\\XY"},  // 22
                      LineCase{"C:\\ABCDEFGH\\ABCDEFGH\\XY", ".. \\ABCDEFGH\\XY"},         // 23
                      LineCase{"C:\\DIRONE12\\DIRTWO12\\DIRTHR12", ".. \\DIRTWO12\\DIRTHR12"},
                      LineCase{"C:\\A\\ABCDEFGHIJKLMNOPQRSTUVWXYZ", ".. GHIJKLMNOPQRSTUVWXYZ"}));

}  // namespace
}  // namespace requester_test
