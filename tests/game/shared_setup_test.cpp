// The Arcade set-up (GameMianManager) and the shared play state it resets.
#include <string>
#include <vector>

#include "game/arcade/GameMianManager.h"
#include "game/cameras/VCamController.h"
#include "game/frontend/FirstGameShow.h"
#include "game/playui/Rim1ShowScorePos.h"
#include "tests/game/arcade_throw_fixture.h"

namespace throwtest {
namespace {

// Runs the Arcade set-up in a small scene and checks what it leaves in the shared play state, the
// thrower, the ball label and the camera. A test first writes leftovers into the static
// GamePlayDatas fields or flags into the record, then calls BuildSetUp, then reads the results.
// That order matters: values written after BuildSetUp would hide what the set-up did.
class ArcadeSetUp : public ThrowFixture {
protected:
    // What the previous run left behind.
    void DirtyPlayState() {
        // Each number differs from what a fresh run must hold, so a skipped reset shows: score 500
        // against 0, meter 40 against 1, throw cap 17 against 13.
        GamePlayDatas::lScore = 500;
        GamePlayDatas::lMeter = 40;
        GamePlayDatas::lBestMeter = 44;
        GamePlayDatas::bGameOver = true;
        GamePlayDatas::bCanPlayADS = true;
        GamePlayDatas::fThrowMaxPower = 17;
        GamePlayDatas::fDistanceThrowMaxPower = 22;
        GamePlayDatas::b_Sound = true;
        GamePlayDatas::b_Music = false;
    }
    // The rest of the scene's set-up objects, then the set-up itself, in one batch.
    void BuildSetUp(bool withFirstGameShow = true) {
        world.BeginBatch();
        world.CreateGameObject("VCam")->AddComponent<VCamController>();
        GameObject* anchor = world.CreateGameObject("Rim1ShowScorePos");
        // The anchor slot points at its own object, which is why the camera test can expect target
        // 0 to be the component's gameObject.
        anchor->AddComponent<Rim1ShowScorePos>()->tranRim1ShowScorePos = anchor->transform();
        if (withFirstGameShow) world.CreateGameObject("FirstGameShow")->AddComponent<FirstGameShow>();
        setUp = world.CreateGameObject("GameMianManager")->AddComponent<GameMianManager>();
        world.EndBatch();
    }
    // Null until BuildSetUp has run; kept so that a test can switch the component off and on.
    GameMianManager* setUp = nullptr;
};

TEST_F(ArcadeSetUp, ARetryStartsFromAFreshPlayState) {
    DirtyPlayState();
    // Opposite to the leftovers (sound true, music false) and to each other, so both a missing
    // copy and a swapped one fail.
    record->bIsSound = false;
    record->bIsMusic = true;
    BuildSetUp();
    EXPECT_EQ(GamePlayDatas::lScore, 0);
    EXPECT_EQ(GamePlayDatas::lMeter, 1);
    EXPECT_EQ(GamePlayDatas::lBestMeter, 1);
    EXPECT_FALSE(GamePlayDatas::bGameOver);
    EXPECT_FALSE(GamePlayDatas::bCanPlayADS);
    EXPECT_EQ(GamePlayDatas::fThrowMaxPower, 13.0f);
    EXPECT_EQ(GamePlayDatas::fDistanceThrowMaxPower, 10.0f);
    EXPECT_FALSE(GamePlayDatas::b_Sound) << "copied from the record's bIsSound";
    EXPECT_TRUE(GamePlayDatas::b_Music) << "copied from the record's bIsMusic";
}

TEST_F(ArcadeSetUp, StartsTheRunWithAFirstBallThatNeverCarriesTheOffer) {
    DirtyPlayState();  // bCanPlayADS was true in the last run
    BuildSetUp();
    ASSERT_TRUE(thrower->objNewBall);
    EXPECT_TRUE(thrower->bCanThrow);
    EXPECT_FALSE(thrower->bCanClickADS);
    EXPECT_FALSE(map->colliderADS->enabled());
    EXPECT_EQ(thrower->nHaveBall, thrower->nMaxBall);
    EXPECT_EQ(leftBalls->txt3dBallNum->text, "x10");
    EXPECT_EQ(pub->colBallNomalColor, pub->matBallNomal->GetColor("_Color"));
    EXPECT_EQ(WaitingBall()->colMatColor, pub->colBallNomalColor) << "the ball copies the captured colour";
    // The camera frames rim 1's anchor, the shooting position and the ball.
    VCamController* cam = VCamController::instance.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->target[0].target.get(), Rim1ShowScorePos::Instance->gameObject());
    EXPECT_EQ(cam->target[1].target.get(), thrower->tranShootpos->gameObject());
    EXPECT_EQ(cam->target[2].target.get(), thrower->objNewBall.get());
}

TEST_F(ArcadeSetUp, RunsOnceEvenWhenEnabledAgain) {
    BuildSetUp();
    Drag({60, 40}, {55, 48});
    // Read after the throw, so a second set-up that refilled the supply to nMaxBall would show as
    // a changed count.
    const int left = thrower->nHaveBall;
    setUp->SetEnabled(false);
    setUp->SetEnabled(true);
    Frame();
    EXPECT_EQ(thrower->nHaveBall, left);
    EXPECT_FALSE(thrower->objNewBall) << "no second first ball";
}

TEST_F(ArcadeSetUp, ShowsTheFirstGameHintOnTheFirstGame) {
    record->bFirstGame = true;
    BuildSetUp();
    FirstGameShow* hint = FirstGameShow::instance.get();
    ASSERT_NE(hint, nullptr);
    Frames(20);  // 0.4 s
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    // Checked while the hint is still on screen: the flag is used up at once and does not keep the
    // hint visible.
    EXPECT_FALSE(record->bFirstGame);
}

TEST_F(ArcadeSetUp, AMissingSlotStopsTheSetUpAtItsStepWithALogLine) {
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    });
    GamePublicObjects::_instance.reset();  // the shared scene objects are missing
    pub->gameObject()->SetActive(false);
    // Without the leftover 500, a score of 0 could not tell a reset from a set-up that stopped
    // before it.
    DirtyPlayState();
    BuildSetUp();
    // The sink holds a reference to the local vector, so it goes before the assertions, which can
    // return early.
    Log::RemoveSink(sink);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("GamePublicObjects._instance"), std::string::npos) << errors.front();
    EXPECT_EQ(GamePlayDatas::lScore, 500) << "step 3 did not run";
    EXPECT_FALSE(thrower->objNewBall);
}

TEST_F(ArcadeSetUp, WithoutTheHintTheRunStillStarts) {
    BuildSetUp(/*withFirstGameShow=*/false);
    // Unlike the missing scene objects above, an absent hint must not keep the first ball from
    // being made.
    EXPECT_TRUE(thrower->objNewBall);
}

// ---------------------------------------------------------------- pool holder
TEST_F(ArcadeSetUp, PoolHolderFindsThePoolObjs) { EXPECT_EQ(PoolsManager::POOL_OBJS.get(), pool); }

TEST(PoolsManager, ASceneWithoutThePoolObjsIsLogged) {
    World world;
    // A pool is present under another name, so the holder has to match the name and not take
    // whichever pool it finds.
    world.CreateGameObject("Pools")->AddComponent<ObjectPool>("other");
    auto* holder = world.CreateGameObject("PoolsManager")->AddComponent<PoolsManager>();
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.push_back(l.text);
    });
    holder->InitPool();
    Log::RemoveSink(sink);
    EXPECT_FALSE(PoolsManager::POOL_OBJS);
    // Exactly one line is expected, and the assertion also guards the index below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"objs\""), std::string::npos);
}

}  // namespace
}  // namespace throwtest
