// The preview's no-score tail: the zone, the marked tail and the rim a
// throw comes down through, against cases worked by hand (rims as on the
// Arcade court: x = 27, 16, 5, bad-ball distance 3).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shared/NoScoreLine.h"

namespace {

using eng::Vector2;
using eng::Vector3;

struct ZoneCase {
    const char* name;
    float lastX;
    bool threeBall;
    bool inZone;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }
class Zone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(Zone, TheLineEndAgainstARimAtX27) {
    EXPECT_EQ(NoScoreLine::EndsInZone(GetParam().lastX, 27, 3, GetParam().threeBall), GetParam().inZone);
}

INSTANTIATE_TEST_SUITE_P(
    Rim1, Zone,
    ::testing::Values(ZoneCase{"ShortOfTheDistance", 30.5f, false, false},  // 3.5 short
                      ZoneCase{"AtTheDistance", 30, false, false},          // d = 3 is not < 3
                      ZoneCase{"WithinBeforeTheRim", 29, false, true}, ZoneCase{"WithinBeyondTheRim", 25, false, true},
                      ZoneCase{"FarBeyondTheRim", 10, false, true}, ZoneCase{"ThreeBallWithin", 25, true, true},
                      ZoneCase{"ThreeBallFarBeyond", 10, true, false},  // a fan may fly past the rim
                      ZoneCase{"ThreeBallShort", 31, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoScoreTail, TheMarkedTailIsTheDotsInTheZoneUpToTheEnd) {
    const std::vector<Vector3> dots = {{40, 0, 0}, {35, 0, 0}, {31, 0, 0}, {29, 0, 0}, {26, 0, 0}, {22, 0, 0}};
    EXPECT_EQ(NoScoreLine::MarkedFrom(dots, 27, 3, false), 3u);  // from x = 29 on
    // A fan's line that flew through the zone and out beyond is not marked.
    EXPECT_EQ(NoScoreLine::MarkedFrom(dots, 27, 3, true), dots.size());
    // A line that stops short of the zone: nothing.
    EXPECT_EQ(NoScoreLine::MarkedFrom({dots.begin(), dots.begin() + 3}, 27, 3, false), 3u);
    EXPECT_EQ(NoScoreLine::MarkedFrom({}, 27, 3, false), 0u);
}

TEST(NoScoreTail, TheAimedRimIsTheOneTheFallingBallCrossesNearest) {
    const std::vector<NoScoreLine::Rim> rims = {{27, 4.5f}, {16, 7.5f}, {5, 10}};
    const float g = 9.81f;
    const Vector3 from{35, 3, 0};
    // The velocity that falls through (x, y) after t seconds.
    auto through = [&](float x, float y, float t) {
        return Vector2((x - from.x) / t, (y - from.y + 0.5f * g * t * t) / t);
    };
    EXPECT_EQ(NoScoreLine::AimedRim(from, through(27, 4.5f, 1.2f), g, rims), 0);
    // A lob into rim 2 passes high over rim 1: it is judged by rim 2.
    EXPECT_EQ(NoScoreLine::AimedRim(from, through(16, 7.5f, 1.6f), g, rims), 1);
    EXPECT_EQ(NoScoreLine::AimedRim(from, through(5, 10, 2.0f), g, rims), 2);
    // Too low for any mouth: the first rim on its way, whichever order the list has.
    EXPECT_EQ(NoScoreLine::AimedRim(from, {-20, 2}, g, rims), 0);
    EXPECT_EQ(NoScoreLine::AimedRim(from, {-20, 2}, g, {rims[2], rims[1]}), 1);
    // Away from every rim, straight up, or no rims: none.
    EXPECT_EQ(NoScoreLine::AimedRim(from, {3, 2}, g, rims), -1);
    EXPECT_EQ(NoScoreLine::AimedRim(from, {0, 2}, g, rims), -1);
    EXPECT_EQ(NoScoreLine::AimedRim(from, {-3, 2}, g, {}), -1);
}

}  // namespace
