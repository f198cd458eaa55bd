// The HUD: score pop-up texts and their rise back into the pool, the
// added-balls pop-up, the counters, the bad-ball notice's countdown, the end
// panel in both modes with Retry and Exit, the offer visual, the bonus
// notice and the effect clean-up.
#include <gtest/gtest.h>

#include "engine/pool/Pool.h"
#include "engine/render/Render.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "game/arcade/TweenDelThis.h"
#include "game/frontend/SceneGlobal.h"
#include "game/playui/ADSBonusBallUI.h"
#include "game/playui/AddBallShow.h"
#include "game/playui/FaildUI.h"
#include "game/playui/ShowADS.h"
#include "game/playui/ShowGameScore.h"
#include "game/playui/ShowLeftBallNum.h"
#include "game/playui/ShowScore.h"
#include "game/playui/UIManager.h"
#include "game/pools/PoolNames.h"
#include "game/pools/PoolsManager.h"
#include "game/services/ADSManager.h"
#include "game/services/PlayerSettings.h"
#include "game/shared/GamePlayDatas.h"
#include "game/shared/particleMultipleClear.h"

namespace {

using namespace eng;

// Either flag alone gives x5, both together x10, and with neither the multiplier is left out
// instead of being written as x1.
struct TextCase {
    bool red, ads;
    const char* text;
};

class ScoreText : public ::testing::TestWithParam<TextCase> {};

// The text is built by a static function, so these cases need no world or pool.
TEST_P(ScoreText, PlusDigitsAndMultiplier) {
    EXPECT_EQ(ShowScore::ScoreText(40, GetParam().red, GetParam().ads), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Hud, ScoreText,
                         ::testing::Values(TextCase{true, true, "+40 x10"}, TextCase{true, false, "+40 x5"},
                                           TextCase{false, true, "+40 x5"}, TextCase{false, false, "+40"}),
                         [](const ::testing::TestParamInfo<TextCase>& i) {
                             return std::string(i.param.red ? "Red" : "NotRed") + (i.param.ads ? "Advert" : "Plain");
                         });

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Score and metres are static and survive from test to test, so they are set before the
        // counters are created.
        GamePlayDatas::lScore = 0;
        GamePlayDatas::lMeter = GamePlayDatas::lBestMeter = 1;
        world.System<LocalAdNetwork>().settings().initAnswers = false;  // no interstitial unless a test loads one
        // The batch keeps the components together until their references are filled in; EndBatch
        // closes it before anything is spawned or shown.
        world.BeginBatch();
        GameObject* poolObj = world.CreateGameObject("Pools");
        pool = poolObj->AddComponent<ObjectPool>(PoolNames::POOL);
        pool->AddItem(PoolNames::uisShowScoreLv1, [](World& w) {
            GameObject* g = w.CreateGameObject(PoolNames::uisShowScoreLv1);
            // The text sits on a child, so it can swell and rise in local space while the root
            // stays at the anchor.
            g->AddComponent<ShowScore>()->txtScore =
                w.CreateGameObject("Text", g->transform())->AddComponent<TextMesh>();
            return g;
        });
        pool->AddItem(PoolNames::uisShowAddBalls, [](World& w) {
            GameObject* g = w.CreateGameObject(PoolNames::uisShowAddBalls);
            GameObject* move = w.CreateGameObject("Move", g->transform());
            auto* show = g->AddComponent<AddBallShow>();
            // The moving part is separate from the root here too: the root is placed at the
            // counter and only this child rises.
            show->tranMove = move->transform();
            show->txtBall = move->AddComponent<TextMesh>();
            return g;
        });
        pool->AddItem("Sparks", [](World& w) {
            GameObject* g = w.CreateGameObject("Sparks");
            g->AddComponent<particleMultipleClear>();
            auto* ps = w.CreateGameObject("Burst", g->transform())->AddComponent<ParticleSystem>();
            // Five particles are emitted at time 0 and live 0.2 s, and the system itself lasts 0.3
            // s, so the effect is finished well within the 0.6 s the tests wait.
            ps->duration = 0.3f;
            ps->startLifetime = 0.2f;
            ps->bursts = {{0, 5}};
            return g;
        });
        // An effect with no particle system below it, for the case where the clean-up has nothing
        // to wait for.
        pool->AddItem("Empty", [](World& w) {
            GameObject* g = w.CreateGameObject("Empty");
            g->AddComponent<particleMultipleClear>();
            return g;
        });
        poolObj->AddComponent<PoolsManager>();

        GameObject* uiObj = world.CreateGameObject("UIManager");
        ui = uiObj->AddComponent<UIManager>();
        ui->uisBadball = world.CreateGameObject("BadBall");
        GameObject* panel = world.CreateGameObject("FaildUI");
        end = panel->AddComponent<FaildUI>();
        end->btnRetry = world.CreateGameObject("btnRetry", panel->transform())->AddComponent<Button>();
        end->btnExit = world.CreateGameObject("btnExit", panel->transform())->AddComponent<Button>();
        end->lblEndScore = world.CreateGameObject("EndScore", panel->transform())->AddComponent<Label>();
        ui->Falidui = panel;

        GameObject* counter = world.CreateGameObject("BallsLeft");
        balls = counter->AddComponent<TextMesh>();
        Transform* addBallPos = world.CreateGameObject("AddBallPos")->transform();
        // Away from the origin, so a pop-up that was never placed cannot pass the position check.
        addBallPos->SetPosition(Vector3(40, 20, 0));
        counter->AddComponent<ShowLeftBallNum>()->tranShowAddBallPos = addBallPos;
        GameObject* total = world.CreateGameObject("Score");
        score = total->AddComponent<TextMesh>();
        total->AddComponent<ShowGameScore>();

        GameObject* holder = world.CreateGameObject("SceneGlobal");
        holder->AddComponent<SceneGlobal>();
        ads = world.CreateGameObject("ADSManager")->AddComponent<ADSManager>();
        world.EndBatch();
        // Goes through the shared instance, so the manager has to exist by now, and the prefabs
        // above must already be in the pool before a test spawns one.
        PoolsManager::_instance->InitPool();
        world.RegisterScene("Loading", [](World& w) { w.CreateGameObject("LoadingScreen"); });
        // The holder refuses targets no scene has, so the targets exist too.
        for (const char* target : {"PlayArcade", "Distance", "Main"}) world.RegisterScene(target, [](World&) {});
        // Static as well: a target left by an earlier test could make a button that does nothing
        // look right.
        SceneGlobal::STR_LOADSCENE.clear();
    }
    // Rounds to whole 0.02 s frames, so a small float error in the division does not lose one.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Tick(0.02f);
    }

    World world;
    ObjectPool* pool = nullptr;
    UIManager* ui = nullptr;
    FaildUI* end = nullptr;
    TextMesh* balls = nullptr;
    TextMesh* score = nullptr;
    ADSManager* ads = nullptr;
};

// The starting text is a bare "0"; the "x" appears only once a count has been passed in.
TEST_F(HudFixture, CountersStartAtZeroAndShowWhatTheyAreGiven) {
    EXPECT_EQ(balls->text, "0");
    EXPECT_EQ(score->text, "0");
    ShowLeftBallNum::Instance->ShowBalls(0);
    EXPECT_EQ(balls->text, "x0");
    ShowLeftBallNum::Instance->ShowBalls(-2);
    EXPECT_EQ(balls->text, "x-2") << "no clamping";
    // Larger than any 32-bit value, so the score must stay 64 bits wide all the way to the text.
    GamePlayDatas::lScore = 9876543210LL;
    ShowGameScore::Instance->ShowScore();
    EXPECT_EQ(score->text, "9876543210");
}

TEST_F(HudFixture, ScorePopupRisesFromTheAnchorAndGoesBackToThePool) {
    Transform* anchor = world.CreateGameObject("Anchor")->transform();
    anchor->SetPosition(Vector3(12, 8, 0));
    ui->ShowLv1Score(anchor, 40, false, true);
    ASSERT_TRUE(ui->tranTemp);
    // Kept as a plain pointer to compare with the next pop-up; the pool holds on to the object
    // after it is returned, so it stays valid.
    GameObject* popup = ui->tranTemp.get();
    TextMesh* text = popup->GetComponent<ShowScore>()->txtScore.get();
    EXPECT_EQ(popup->transform()->position(), Vector3(12, 8, 0));
    EXPECT_EQ(text->text, "+40 x5");
    EXPECT_TRUE(text->gameObject()->activeSelf());

    Run(0.3f);
    EXPECT_NEAR(text->transform()->localScale().x, 1.5f, 1e-3) << "swollen after 0.3 s";
    EXPECT_TRUE(pool->IsSpawned(popup->transform()));
    // 0.55 s in all, just past the 0.5 s rise, so the text is at its top height and hidden, and
    // the root is back in the pool.
    Run(0.25f);
    EXPECT_NEAR(text->transform()->localPosition().y, 1.2f, 1e-4);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_FALSE(pool->IsSpawned(popup->transform())) << "returned after its 0.5 s rise";

    // Reused: the text starts again from the anchor's local zero.
    ui->ShowLv1Score(anchor, 7, false, false);
    // The same object comes back, so whatever the last showing changed, here the text and the
    // local position, has to be set again on each use.
    EXPECT_EQ(ui->tranTemp.get(), popup);
    EXPECT_EQ(text->text, "+7");
    EXPECT_EQ(text->transform()->localPosition(), Vector3(0));
}

TEST_F(HudFixture, AddedBallsPopupRisesFromTheCounter) {
    ui->ShowAddBall(2);
    GameObject* popup = ui->tranTemp.get();
    ASSERT_TRUE(popup);
    auto* show = popup->GetComponent<AddBallShow>();
    EXPECT_EQ(popup->transform()->position(), Vector3(40, 20, 0));
    EXPECT_EQ(show->txtBall->text, "+2");
    // Past the end of the rise. Unlike the score text, which keeps its final height until it is
    // shown again, this moving part is put back to zero on the way out.
    Run(0.55f);
    EXPECT_FALSE(show->tranMove->gameObject()->activeSelf());
    EXPECT_EQ(show->tranMove->localPosition(), Vector3(0)) << "reset for the next use";
    EXPECT_FALSE(pool->IsSpawned(popup->transform()));
}

// The second call must restart the countdown. One still running from the first would hide the
// notice at 2.0 s, but it has to last until 3.5 s; the final check is at 3.6 s.
TEST_F(HudFixture, BadBallNoticeStaysTwoSecondsAfterTheLastBadBall) {
    EXPECT_FALSE(ui->uisBadball->activeSelf()) << "hidden at creation";
    ui->ShowBadBall();
    Run(1.5f);
    ui->ShowBadBall();
    Run(1.9f);
    EXPECT_TRUE(ui->uisBadball->activeSelf()) << "3.4 s after the first, 1.9 s after the second";
    Run(0.2f);
    EXPECT_FALSE(ui->uisBadball->activeSelf());
}

TEST_F(HudFixture, EndPanelArcadeShowsTheRunTotalAndRetryReloadsTheMode) {
    EXPECT_FALSE(end->gameObject()->activeSelf()) << "hidden at creation";
    GamePlayDatas::lScore = 1234;
    // A decoy: the arcade panel must show the score and not this value.
    GamePlayDatas::lBestMeter = 77;
    ui->ShowFailedUI();
    EXPECT_TRUE(end->gameObject()->activeSelf());
    EXPECT_EQ(end->lblEndScore->text, "1234");

    // Invokes the click event rather than calling OnRetry, so the wiring of the button is tested
    // too. The mode's name goes into STR_LOADSCENE, while the scene that becomes active is the
    // loading screen.
    end->btnRetry->onClick.Invoke();
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, "PlayArcade");
    world.Tick(0.02f);
    EXPECT_EQ(world.activeSceneName(), "Loading") << "no interstitial loaded: the change goes ahead at once";
}

TEST_F(HudFixture, EndPanelDistanceShowsTheBestMetresAndExitGoesToTheMenu) {
    // Pressed between frames, each button loads the loading screen at once:
    // keep the panel through the loads so that both buttons can be pressed.
    world.DontDestroyOnLoad(end->gameObject());
    // Selects both the figure shown and the scene Retry asks for. Left alone, as in the arcade
    // test, the panel behaves as PlayArcade.
    end->sceneName = FaildUI::SceneName::Distance;
    GamePlayDatas::lMeter = 3;
    GamePlayDatas::lBestMeter = 41;
    ui->ShowFailedUI();
    EXPECT_EQ(end->lblEndScore->text, "41 m") << "the run's best, not the current metres";
    end->OnRetry();
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, "Distance");
    end->OnExit();
    EXPECT_EQ(SceneGlobal::STR_LOADSCENE, "Main");
}

TEST_F(HudFixture, InterstitialChanceIsAboutThreeInTenWhenOneIsLoaded) {
    world.DontDestroyOnLoad(end->gameObject());  // each exit loads the loading screen at once
    ads->OnAdLoaded(ads->_adInterstitialUnitId);
    ASSERT_TRUE(ads->GetInterstitialADReady());
    std::vector<std::string> lines;
    // Whether an interstitial was shown is read from the log: the sink keeps only lines that begin
    // with this text, since rfind from position 0 matches nowhere else.
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.text.rfind("Showing InterstitialAd", 0) == 0) lines.push_back(l.text);
    });
    int shown = 0;
    // A fixed seed makes the draws repeatable. For 1000 draws at 0.3 the standard deviation is
    // about 14.5, so the tolerance of 45 is roughly three of them.
    Random::Seed(11);
    for (int i = 0; i < 1000; ++i) {
        const size_t before = lines.size();
        end->OnExit();
        // Compares the count before and after, so an exit adds at most one however many lines it
        // logs.
        shown += lines.size() > before ? 1 : 0;
        ads->OnAdLoaded(ads->_adInterstitialUnitId);  // ready again for the next draw
    }
    // The sink refers to the local vector, so it has to go before the vector does.
    Log::RemoveSink(sink);
    EXPECT_NEAR(shown, 300, 45) << "a draw 0..99 below 30";
}

TEST_F(HudFixture, OfferVisualBobsWhileItStandsAndTheBonusNoticeClosesOnOk) {
    GameObject* offerObj = world.CreateGameObject("ShowADS");
    // Created inactive so that the references can be filled in before the component first becomes
    // active; the bonus panel below is built the same way. On activation each hides what it should
    // not show yet.
    offerObj->SetActive(false);
    auto* offer = offerObj->AddComponent<ShowADS>();
    offer->objCanADSShowParent = world.CreateGameObject("Visual", offerObj->transform());
    offer->tranMoveShow = world.CreateGameObject("Bob", offer->objCanADSShowParent->transform())->transform();
    GameObject* bonusObj = world.CreateGameObject("Bonus");
    bonusObj->SetActive(false);
    auto* bonus = bonusObj->AddComponent<ADSBonusBallUI>();
    bonus->btnOk = world.CreateGameObject("btnOk", bonusObj->transform())->AddComponent<Button>();
    offerObj->SetActive(true);
    bonusObj->SetActive(true);
    EXPECT_FALSE(offer->objCanADSShowParent->activeSelf());
    EXPECT_FALSE(bonusObj->activeSelf());

    offer->ShowADSClick();
    EXPECT_TRUE(offer->objCanADSShowParent->activeSelf());
    EXPECT_EQ(offer->tranMoveShow->localPosition(), Vector3(0, -1, 0));
    Run(0.5f);
    // 0.6 s in total is 0.1 s into the second pass, so the visual has only just left -1 again.
    Run(0.1f);
    const float y = offer->tranMoveShow->localPosition().y;
    EXPECT_GT(y, -1.2f);
    EXPECT_LT(y, -1.0f) << "restarted from -1 after each 0.5 s";
    offer->CloseADSClick();
    EXPECT_FALSE(offer->objCanADSShowParent->activeSelf());
    // Hiding the visual is not enough: a bob left running would go on moving it and would compete
    // with the one started by the next offer.
    EXPECT_FALSE(Tweens::IsTweening(offer->tranMoveShow));

    bonus->ShowAdsBonusBallUI();
    EXPECT_TRUE(bonusObj->activeSelf());
    bonus->btnOk->onClick.Invoke();
    EXPECT_FALSE(bonusObj->activeSelf());
}

TEST_F(HudFixture, EffectsGoBackToThePoolWhenTheirParticlesEnd) {
    // Spawned together so that one frame separates them: the empty effect leaves at once while the
    // burst is still playing.
    Transform* empty = pool->Spawn("Empty", Vector3(0));
    Transform* sparks = pool->Spawn("Sparks", Vector3(0));
    world.Tick(0.02f);
    EXPECT_FALSE(pool->IsSpawned(empty)) << "nothing to watch: back in the first frame";
    EXPECT_TRUE(pool->IsSpawned(sparks));
    Run(0.6f);
    EXPECT_FALSE(pool->IsSpawned(sparks)) << "burst over and its particles dead";

    // The list is built once: respawned, it watches the same system again.
    sparks = pool->Spawn("Sparks", Vector3(0));
    // A list filled again on every spawn would hold the same system twice, giving 2.
    EXPECT_EQ(sparks->gameObject()->GetComponent<particleMultipleClear>()->lstPs.size(), 1u);
}

// Reduced motion, switched on and off between two showings: the number
// stands at full size at once instead of swelling, and an effect bursts half
// its particles; switched off, both are as before.
TEST_F(HudFixture, ReducedMotionStopsThePopAndHalvesTheBursts) {
    PlayerSettings& settings = world.System<PlayerSettings>();
    Transform* anchor = world.CreateGameObject("Anchor")->transform();
    settings.SetReducedMotion(true);
    ui->ShowLv1Score(anchor, 40, false, false);
    // This pointer and the burst below are used again after the setting changes. That works
    // because the pool hands out the same objects once they have been returned.
    TextMesh* text = ui->tranTemp->GetComponent<ShowScore>()->txtScore.get();
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 1.5f) << "no swell: full size at once";
    Transform* sparks = pool->Spawn("Sparks", Vector3(0));
    auto* burst = sparks->Find("Burst")->gameObject()->GetComponent<ParticleSystem>();
    EXPECT_EQ(burst->bursts[0].count, 2);  // 5 / 2
    // Long enough for the pop-up and the effect to go back to the pool before the setting is
    // switched.
    Run(0.6f);

    settings.SetReducedMotion(false);
    Run(0.6f);
    // The first showing left the text at 1.5. Since the swell starts from the current scale, the
    // check for 1.0 needs it put back by hand.
    text->transform()->SetLocalScale(Vector3(1));
    ui->ShowLv1Score(anchor, 40, false, false);
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 1.0f) << "the swell starts from the scale it has";
    sparks = pool->Spawn("Sparks", Vector3(0));
    // Halving has to start from the template's 5 each time. Working from the count already in the
    // system would leave it at 2.
    EXPECT_EQ(burst->bursts[0].count, 5) << "the template's own count comes back";
}

TEST_F(HudFixture, TweenDelThisDestroysItsObject) {
    GameObject* g = world.CreateGameObject("Flash");
    auto* del = g->AddComponent<TweenDelThis>();
    // The reference turns empty when the object is destroyed, so it can be tested after the plain
    // pointer has become invalid.
    Ref<GameObject> ref(g);
    Tweens::ScaleTo(g->transform(), 2.0f, 0.1f).OnComplete([del] { del->DelThisObj(); });
    // Twice the length of the tween, which leaves frames for the destruction to take effect after
    // the completion callback.
    Run(0.2f);
    EXPECT_FALSE(ref);
}

}  // namespace
