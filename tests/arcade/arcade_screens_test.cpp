// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade's screens on every display class: the hall of fame, the walking phase and a
// flight round with obstacles and an explosion, checked on the plane's pixels. The PNGs go to
// $QUORBIX_ARCADE_SHOTS when it is set (for looking at them).
#include <cstdlib>

#include "tests/arcade/arcade_fixture.h"

namespace arcade_test {
namespace {

using arcade::game;
using arcade::vex;

class ArcadeScreens : public ArcadeTest, public ::testing::WithParamInterface<uint8_t> {
protected:
    ArcadeScreens() : ArcadeTest(GetParam()) {}

    // Pixels of rectangle (x0, y0)-(x1, y1) that are not the background colour 0.
    int inkIn(int x0, int y0, int x1, int y1) const {
        const uint8_t* plane = session_.plane();
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) n += plane[y * 320 + x] != 0 ? 1 : 0;
        }
        return n;
    }
    void keep(const char* scene) const {
        const char* dir = std::getenv("QUORBIX_ARCADE_SHOTS");
        if (!dir) return;
        session_.writePng(std::string(dir) + "/" + scene + "_" + std::to_string(GetParam()) +
                          ".png");
    }
};

TEST_P(ArcadeScreens, HallOfFame) {
    EXPECT_EQ(run("wait 5\n",
                  [] {
                      startGame();
                      arcade::loadStationPictures();
                      showHallOfFame();
                  }),
              3);
    keep("halloffame");
    const std::string open = events("dialog-open").at(0);
    const int x = static_cast<int>(numberIn(open, "x")), y = static_cast<int>(numberIn(open, "y"));
    // The title and the ten names and scores are drawn inside the frame.
    for (int row = 0; row <= kHallOfFameEntries; ++row) {
        EXPECT_GT(inkIn(x + 4, y + 6 + 11 * row, x + 60, y + 14 + 11 * row), 10) << row;
    }
}

// The walking round: the problem in its band, the four labels, the Vexonaut on its pad at
// its column, "000000".
TEST_P(ArcadeScreens, WalkingPhase) {
    playArcade("wait 5\nkey Enter\nwait 5\nkey Enter\nwait 170\n");
    keep("walking");
    const std::vector<std::string> rounds = events("arcade-round");
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_GT(inkIn(100, 1, 200, 9), 20);
    for (int x : {54, 122, 189, 257}) EXPECT_GT(inkIn(x + 2, 26, x + 20, 32), 3) << x;
    const int columnX = vex.x;
    EXPECT_EQ(vex.y, 167);
    EXPECT_GT(inkIn(columnX, 167, columnX + 11, 176), 20);
    EXPECT_GT(inkIn(269, 191, 316, 198), 40);  // six zeros
    EXPECT_EQ(game.score, 0u);
}

// Obstacles on their rows, the Vexonaut hit by one: the explosion over it, a life icon gone.
TEST_P(ArcadeScreens, FlightRoundWithObstaclesAndAnExplosion) {
    onFlightRound([] {
        ASSERT_TRUE(arcade::paintPlayfield());
        spriteEngineOpen();  // the playfield is the sprites' background
        arcade::setUpFlightRound();
        for (int i = 0; i < game.lives; ++i) arcade::drawLifeIcon(i);
        arcade::showScore();
        vex.flight = arcade::kFacingRight;
        vex.x = 150;
        vex.y = 100;
        spriteSetMargins(&arcade::sprites[arcade::kVexonaut], 4, 0, 0, 67);
        arcade::showFrame(arcade::kVexonaut, 0, vex.x, vex.y);
        arcade::placeObstacle(0, 152, 102);
        arcade::placeObstacle(4, 230, 75);
        arcade::placeObstacle(8, 60, 125);
        arcade::updateSprites();
        arcade::collisions();
        EXPECT_EQ(game.lives, 4);
        EXPECT_EQ(vex.explosion, 24);
        for (int tick = 0; tick < 3; ++tick) {  // the explosion grows as the Vexonaut falls
            waitTicks(1);
            arcade::flightStep();
        }
        arcade::updateSprites();
    });
    keep("flight");
    EXPECT_GT(inkIn(vex.x - 2, vex.y - 12, vex.x + 17, vex.y + 7), 60);  // the explosion
    EXPECT_GT(inkIn(230, 75, 241, 84), 8);                               // the obstacles
    EXPECT_GT(inkIn(60, 125, 71, 134), 8);
    EXPECT_EQ(inkIn(11 * 4 + 8, 191, 11 * 4 + 17, 198), 0);  // life icon 4 removed
    EXPECT_GT(inkIn(9, 191, 16, 196), 10);                   // icon 0 still there
}

// A fast flight into a station leaves nothing of the Vexonaut under the stations: the band
// between the openings and the highest obstacle row is as it was before take-off.
TEST_P(ArcadeScreens, FastLandingLeavesNothingUnderTheStations) {
    std::vector<uint8_t> before, after;
    const auto band = [this] {
        const uint8_t* plane = session_.plane();
        return std::vector<uint8_t>(plane + 42 * 320, plane + 70 * 320);
    };
    onFlightRound([&] {
        ASSERT_TRUE(arcade::paintPlayfield());
        arcade::drawStationPictures();
        spriteEngineOpen();
        arcade::setUpFlightRound();
        before = band();
        spriteHide(&arcade::sprites[arcade::kVexonaut]);  // taken off the ground
        arcade::updateSprites();
        vex.flight = arcade::kFacingRight;
        vex.x = 146;  // under the opening of station 1
        vex.y = 60;
        vex.vy = -9;  // as fast as thrust goes
        arcade::showFrame(arcade::kVexonaut, 0, vex.x, vex.y);
        arcade::updateSprites();
        for (int pass = 0; pass < 100000 && !game.roundOver; ++pass) arcade::flightPass();
        ASSERT_TRUE(game.roundOver);
        ASSERT_EQ(events("arcade-landing").size(), 1u);
        after = band();
    });
    keep("fast_landing");
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(changed, 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, ArcadeScreens, ::testing::Values(4, 3, 2), [](const auto& info) {
    return info.param == 4 ? "Ega" : info.param == 3 ? "Vga" : "Cga";
});

}  // namespace
}  // namespace arcade_test
