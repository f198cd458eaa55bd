// The settings and the menu's Reset through the real "Main": each setting
// takes effect at once and is in the store at once, so a second run of the
// game on the same data folder (fresh services, no quit in between) starts
// with it; Reset erases only after Yes.
#include <string>

#include "game/audio/Music.h"
#include "game/frontend/MainUI.h"
#include "game/services/DataManager.h"
#include "game/services/PlayerSettings.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

// Starts the game and waits for the menu.
void ToMenu(GameRun& run) {
    run.Start();
    run.RunFor(2.5);
    ASSERT_EQ(run.scene(), "Main");
}

// Taps the named buttons one after another, 0.3 s apart.
void Taps(GameRun& run, std::initializer_list<const char*> names) {
    std::string script;
    double t = run.now() + 0.1;
    for (const char* n : names) script += std::to_string(t) + " tap " + n + "\n", t += 0.3;
    run.Script(script);
    run.RunUntil(t + 0.1);
}

// Screen pixels per reference unit of the menu's canvas: 1.25 times as many with the larger text.
float MenuScale(GameRun& run) {
    GameObject* canvas = run.world.Find("MenuCanvas");
    return canvas && canvas->GetComponent<Canvas>() ? canvas->GetComponent<Canvas>()->scaleFactor() : 0;
}

bool MusicPlaying(GameRun& run) {
    Music* m = run.world.FindObjectOfType<Music>();
    return m && m->audioSource && m->audioSource->isPlaying();
}

TEST(Settings, EachTakesEffectAtOnceAndOutlivesTheRun) {
    TempStore store;
    float normalScale = 0;
    {
        GameRun run(store.str());
        ToMenu(run);
        ASSERT_TRUE(MusicPlaying(run));
        Taps(run, {"btnSettings"});
        ASSERT_TRUE(run.PanelShown("SettingsUI"));
        normalScale = MenuScale(run);
        ASSERT_GT(normalScale, 0);
        Taps(run, {"btnSetMusic", "btnSetSound", "btnSetMotion", "btnSetText", "btnSetAim"});
        const PlayerSettings& s = run.world.System<PlayerSettings>();
        EXPECT_FALSE(GamePlayDatas::b_Music);
        EXPECT_FALSE(GamePlayDatas::b_Sound);
        EXPECT_TRUE(s.bReducedMotion);
        EXPECT_TRUE(s.bLargerText);
        EXPECT_TRUE(s.bPullBackAim);
        EXPECT_FLOAT_EQ(MenuScale(run), normalScale * 1.25f) << "the menu did not grow with the larger text";
        run.RunFor(1.5);  // the tune fades out over 1 s
        EXPECT_FALSE(MusicPlaying(run));
        // The menu's own switches show the same.
        ASSERT_TRUE(MainUI::_instance && MainUI::_instance->sprAudioOff);
        EXPECT_TRUE(MainUI::_instance->sprAudioOff->activeSelf());
        GameObject* musicOff = run.world.Find("sprMusicOff");
        ASSERT_TRUE(musicOff);
        EXPECT_TRUE(musicOff->activeSelf());
        Taps(run, {"btnSetDone"});
        EXPECT_FALSE(run.PanelShown("SettingsUI"));
        // No quit: the run ends as a crash would end it.
    }
    {
        GameRun run(store.str());
        ToMenu(run);
        const PlayerSettings& s = run.world.System<PlayerSettings>();
        EXPECT_TRUE(s.bReducedMotion);
        EXPECT_TRUE(s.bLargerText);
        EXPECT_TRUE(s.bPullBackAim);
        EXPECT_FLOAT_EQ(MenuScale(run), normalScale * 1.25f) << "the second run starts with normal text";
        EXPECT_FALSE(DataManager::_instance->bIsMusic);
        EXPECT_FALSE(DataManager::_instance->bIsSound);
        EXPECT_FALSE(MusicPlaying(run));
        // The menu's music switch turns it back on, at once.
        Taps(run, {"btnMusic"});
        EXPECT_TRUE(DataManager::_instance->bIsMusic);
        EXPECT_TRUE(MusicPlaying(run));
    }
    {
        GameRun run(store.str());
        ToMenu(run);
        EXPECT_TRUE(DataManager::_instance->bIsMusic);
    }
}

TEST(Settings, ResetErasesBestsAndSettingsOnlyAfterYes) {
    TempStore store;
    {
        GameRun run(store.str());
        ToMenu(run);
        DataManager* data = DataManager::_instance.get();
        data->lBestScore = 40;
        data->lBestMeter = 9;
        data->bFirstGame = false;
        data->SaveAllData();
        run.world.System<PlayerSettings>().SetReducedMotion(true);
        run.world.System<PlayerSettings>().SetLargerText(true);
        Taps(run, {"btnReset"});
        ASSERT_TRUE(run.PanelShown("ResetUI"));
        Taps(run, {"btnResetNo"});
        EXPECT_FALSE(run.PanelShown("ResetUI"));
        EXPECT_EQ(data->lBestScore, 40);
        EXPECT_EQ(run.Count("ResetallData"), 0);
        Taps(run, {"btnReset", "btnResetYes"});
        EXPECT_FALSE(run.PanelShown("ResetUI"));
        EXPECT_EQ(run.Count("ResetallData"), 1);
        EXPECT_EQ(data->lBestScore, 0);
        EXPECT_TRUE(data->bFirstGame);
        ASSERT_TRUE(MainUI::_instance && MainUI::_instance->objBestScore);
        EXPECT_FALSE(MainUI::_instance->objBestScore->activeSelf()) << "the best line still shows";
    }
    {
        GameRun run(store.str());
        ToMenu(run);
        EXPECT_EQ(DataManager::_instance->lBestScore, 0);
        EXPECT_EQ(DataManager::_instance->lBestMeter, 0);
        EXPECT_TRUE(DataManager::_instance->bFirstGame);
        EXPECT_FALSE(run.world.System<PlayerSettings>().bReducedMotion);
        EXPECT_FALSE(run.world.System<PlayerSettings>().bLargerText);
    }
}

}  // namespace
}  // namespace frontscene
