// Calibration of the court: every rim can be made, with a real lob through
// the real scene, from the shooting positions it is meant for with the throw
// cap it has then (13 for rim 1, 15 once rim 2 opens, 17 once rim 3 opens),
// at the heights the moving rims take (1.23 to 12).
#include "tests/scenes/arcade_scene_fixture.h"

namespace arcadescene {
namespace {

struct Reach {
    const char* name;
    int rim;    // 0, 1, 2
    float cap;  // throw cap, world units of drag
    Vector2 shoot;
    float rimY;  // ring height; 0 keeps the scene's own
};
void PrintTo(const Reach& r, std::ostream* os) { *os << r.name; }

const Reach kReach[] = {
    {"Rim1Cap13LowStart", 0, 13, {35, 1.23f}, 0},
    {"Rim1Cap13HighStart", 0, 13, {35, 5}, 0},
    {"Rim2Cap15LowStart", 1, 15, {35, 1.23f}, 0},
    {"Rim2Cap15HighStart", 1, 15, {35, 5}, 0},
    {"Rim3Cap17LowStart", 2, 17, {35, 1.23f}, 0},
    {"Rim3Cap17HighStart", 2, 17, {35, 5}, 0},
    // Moving rims (cap 17): the extremes of rim height against shooting height.
    {"Rim3RaisedFromTheFloor", 2, 17, {35, 0}, 12},
    {"Rim3LoweredFromHigh", 2, 17, {35, 12}, 1.23f},
    {"Rim1RaisedFromTheFloor", 0, 17, {35, 0}, 12},
    {"Rim2RaisedFromTheFloor", 1, 17, {35, 0}, 12},
    // The shooting position moves away after the distance threshold.
    {"Rim1FromFifty", 0, 17, {50, 6}, 0},
    {"Rim2FromFortyFive", 1, 17, {45, 6}, 0},
};

class ArcadeCalibration : public ::testing::TestWithParam<Reach> {};

TEST_P(ArcadeCalibration, RimIsMadeWithARealLob) {
    const Reach& r = GetParam();
    TempStore store;
    ArcadeRun run(store.str());
    ASSERT_TRUE(run.WaitForBall());
    ThrowBall& t = run.thrower();
    // The stage under test: the rim open (and moved), the cap, the shooting position.
    GameObject* rims[3] = {t.objRim1.get(), t.objRim2.get(), t.objRim3.get()};
    rims[r.rim]->SetActive(true);
    if (r.rimY > 0) {
        Vector3 p = rims[r.rim]->transform()->position();
        rims[r.rim]->transform()->SetPosition({p.x, r.rimY, p.z});
    }
    GamePlayDatas::fThrowMaxPower = r.cap;
    t.vecCreateBallPos = Vector3(r.shoot, 0);
    t.objNewBall->transform()->SetPosition(t.vecCreateBallPos);
    // As ball creation does: the back dead zone 10 behind the shooting position.
    t.objDeadZoneBack->transform()->SetPosition({r.shoot.x + 10, 0, 0});
    run.RunFor(1.5);

    const auto v = LobInto(run.ballPos(), run.mouth(r.rim), r.cap);
    ASSERT_TRUE(v) << "no lob within 97 % of the cap";
    run.ThrowWithVelocity(*v);
    ASSERT_TRUE(run.WaitForNext());
    EXPECT_EQ(t.nInBallCount, 1) << "launch " << v->x << ", " << v->y << " (" << glm::length(*v) << " of "
                                 << r.cap * kForcePerDrag << ")";
}

INSTANTIATE_TEST_SUITE_P(Court, ArcadeCalibration, ::testing::ValuesIn(kReach),
                         [](const ::testing::TestParamInfo<Reach>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- scripted runs
// A script in viewport units on unscaled time, as `swish --input` reads it.
void RunScript(ArcadeRun& run, const std::string& text) {
    auto r = ScriptedInput::Parse(text);
    ASSERT_TRUE(r.ok()) << r.error;
    auto& s = run.world.System<ScriptedInput>();
    s.SetEvents(std::move(r.events));
    s.SetTapResolver(content::TapResolver(run.world));
}

TEST(ArcadeIdle, SixtySecondsWithoutInputChangeNothing) {
    TempStore store;
    ArcadeRun run(store.str());
    run.RunFor(60);
    ThrowBall& t = run.thrower();
    EXPECT_EQ(t.nHaveBall, T::nMaxBall);
    EXPECT_EQ(GamePlayDatas::lScore, 0);
    EXPECT_FALSE(GamePlayDatas::bGameOver);
    EXPECT_TRUE(t.bCanThrow);
    EXPECT_FALSE(t.bIsThrowBall);
    ASSERT_TRUE(t.objNewBall);
    EXPECT_EQ(t.objNewBall->transform()->position(), t.vecCreateBallPos);  // still waiting where it was made
    EXPECT_EQ(t.nNoIn, 0);
}

TEST(ArcadeIdle, EightyWeakThrowsEndTheRunWithNoScore) {
    TempStore store;
    ArcadeRun run(store.str());
    // A short flick up and back toward the rims every 3.5 s: every ball lands short.
    std::string script;
    for (int i = 0; i < 80; ++i) {
        const double t0 = 2.0 + 3.5 * i;
        char line[200];
        std::snprintf(line, sizeof line, "%.3f press 0.80 0.20\n%.3f move 0.78 0.23\n%.3f release 0.77 0.24\n", t0,
                      t0 + 0.1, t0 + 0.2);
        script += line;
    }
    RunScript(run, script);
    run.RunFor(2.0 + 3.5 * 80 + 6);
    EXPECT_TRUE(GamePlayDatas::bGameOver);
    EXPECT_EQ(GamePlayDatas::lScore, 0);
    EXPECT_EQ(run.thrower().nHaveBall, 0);
    EXPECT_EQ(run.thrower().nInBallCount, 0);
    EXPECT_TRUE(DataManager::_instance->bPostScore);  // 0 equals the stored best: marked for posting
    EXPECT_TRUE(run.PanelShown("FaildUI"));
}

}  // namespace
}  // namespace arcadescene
