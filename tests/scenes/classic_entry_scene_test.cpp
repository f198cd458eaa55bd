// The classic modes entered from the main menu and left again, through the
// real scenes: one effects switch for the whole game, and what one side
// leaves behind does not change the other.
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "game/classic/ClassicPrefs.h"
#include "game/classic/MenuController.h"
#include "game/frontend/MainUI.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

void TapNow(GameRun& g, const std::string& name) {
    g.Script(At(g.now() + 0.01, "tap " + name));
    g.RunFor(1.0);
}

MenuController* ClassicMenu(GameRun& g) { return g.world.FindObjectOfType<MenuController>(); }

// What the save file holds now, read through a connection of its own.
struct OnDisk {
    bool bIsSound;
    int64_t sound;
};
OnDisk ReadDisk(const TempStore& store) {
    SaveStore disk;
    disk.Open(store.str() + "/" + kSaveFileName);
    PreferenceStore prefs(disk);
    return {disk.GetBool("bIsSound").value_or(true), prefs.GetInt(ClassicPrefs::kSound, -1)};
}

TEST(ClassicEntry, TheMainSoundButtonAndTheClassicSoundSwitchAreOneSwitch) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);

    // Off in the main menu: off in the classic menu.
    TapNow(g, "btnAudio");
    TapNow(g, "btnClassic");
    ASSERT_EQ(g.scene(), "Menu");
    ASSERT_TRUE(ClassicMenu(g));
    EXPECT_FALSE(ClassicMenu(g)->soundToggle->isOn());
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 0);
    EXPECT_EQ(ReadDisk(store).bIsSound, false);
    EXPECT_EQ(ReadDisk(store).sound, 0);

    // On in the classic settings: on in the main menu, both saved at once.
    TapNow(g, "SettingsButton");
    TapNow(g, "SoundToggle");
    EXPECT_TRUE(ClassicMenu(g)->soundToggle->isOn());
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 1);
    EXPECT_TRUE(DataManager::_instance->bIsSound);
    EXPECT_TRUE(GamePlayDatas::b_Sound);
    EXPECT_EQ(ReadDisk(store).bIsSound, true);
    EXPECT_EQ(ReadDisk(store).sound, 1);
    TapNow(g, "CloseSettingsButton");
    TapNow(g, "BackButton");
    ASSERT_EQ(g.scene(), "Main");
    EXPECT_TRUE(MainUI::_instance->sprAudioOn->activeSelf());
    EXPECT_FALSE(MainUI::_instance->sprAudioOff->activeSelf());
}

// The settings panel's two switches reach the classic modes as well: the
// effects switch in both stores at once, the music switch in the play state.
TEST(ClassicEntry, TheSettingsPanelSwitchesHoldInTheClassicModes) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);
    TapNow(g, "btnSettings");
    TapNow(g, "btnSetSound");
    TapNow(g, "btnSetMusic");
    EXPECT_EQ(ReadDisk(store).bIsSound, false);
    EXPECT_EQ(ReadDisk(store).sound, 0) << "the classic switch saved with the effects switch";
    TapNow(g, "btnSetDone");
    TapNow(g, "btnClassic");
    ASSERT_EQ(g.scene(), "Menu");
    EXPECT_FALSE(ClassicMenu(g)->soundToggle->isOn());
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 0);
    EXPECT_FALSE(GamePlayDatas::b_Music);
}

TEST(ClassicEntry, AStaleClassicMuteGivesWayToTheRecord) {
    TempStore store;
    GameRun g(store.str());
    // Left by a run before the two were one switch, or by a crash between
    // the two saves: the record says on.
    g.world.System<ClassicPreferences>().SetInt(ClassicPrefs::kSound, 0);
    g.Start();
    g.RunUntil(0.5);
    TapNow(g, "btnClassic");
    ASSERT_EQ(g.scene(), "Menu");
    EXPECT_TRUE(ClassicMenu(g)->soundToggle->isOn());
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 1);
    EXPECT_EQ(g.world.System<ClassicPreferences>().GetInt(ClassicPrefs::kSound, -1), 1);
}

TEST(ClassicEntry, AClassicMuteStaysInTheClassicModes) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);
    TapNow(g, "btnClassic");
    TapNow(g, "SettingsButton");
    TapNow(g, "SoundToggle");
    TapNow(g, "CloseSettingsButton");
    ASSERT_FLOAT_EQ(AudioListener::volume(g.world), 0) << "the classic modes mute through the master volume";
    TapNow(g, "BackButton");
    ASSERT_EQ(g.scene(), "Main");
    EXPECT_FALSE(GamePlayDatas::b_Sound) << "effects stay off";
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 1) << "the menu's tune is the music switch's to silence";
}

// The game's music switch holds in the classic modes too, whatever their
// own sound switch says.
TEST(ClassicEntry, MusicSwitchedOffStaysOffInTheClassicModes) {
    TempStore store;
    GameRun g(store.str());
    g.Start();
    g.RunUntil(0.5);
    for (bool music : {false, true}) {
        SCOPED_TRACE(music);
        DataManager::_instance->bIsMusic = music;  // as the settings' music switch leaves it
        TapNow(g, "btnClassic");
        ASSERT_EQ(g.scene(), "Menu");
        EXPECT_TRUE(ClassicMenu(g)->soundToggle->isOn());
        EXPECT_EQ(GamePlayDatas::b_Music, music);
        TapNow(g, "TimeAttackButton");
        ASSERT_EQ(g.scene(), "gameTimeAttack");
        EXPECT_EQ(GamePlayDatas::b_Music, music);
        EXPECT_TRUE(GamePlayDatas::b_Sound);
        g.world.LoadScene("Main");
        g.RunFor(0.5);
    }
}

// The menu's Reset erases the bests it shows, the classic ones under CLASSIC
// included, and leaves the one effects switch on in both stores.
TEST(ClassicEntry, MenuResetErasesTheClassicBestsToo) {
    TempStore store;
    GameRun g(store.str());
    auto& prefs = g.world.System<ClassicPreferences>();
    prefs.SetInt(ClassicPrefs::kTimeAttackBestScore, 45);
    prefs.SetInt(ClassicPrefs::kArcadeHideHelp, 1);
    g.Start();
    g.RunUntil(0.5);
    ASSERT_TRUE(MainUI::_instance->objBestClassic->activeSelf());
    TapNow(g, "btnAudio");  // effects off, to see Reset switch them back on
    TapNow(g, "btnReset");
    TapNow(g, "btnResetYes");
    EXPECT_FALSE(MainUI::_instance->objBestClassic->activeSelf());
    EXPECT_FALSE(prefs.HasKey(ClassicPrefs::kTimeAttackBestScore));
    EXPECT_FALSE(prefs.HasKey(ClassicPrefs::kArcadeHideHelp));
    TapNow(g, "btnClassic");
    ASSERT_EQ(g.scene(), "Menu");
    EXPECT_TRUE(ClassicMenu(g)->soundToggle->isOn());
    EXPECT_EQ(ReadDisk(store).sound, 1);
}

// Started straight into the classic menu (--scene Menu), the way back still
// leads to a working main menu: the menu holds a scene-change holder and the
// player record of its own.
TEST(ClassicEntry, StartedInTheClassicMenuTheBackButtonReachesTheMainMenu) {
    TempStore store;
    GameRun g(store.str());
    g.Start("Menu");
    g.RunUntil(0.5);
    TapNow(g, "BackButton");
    EXPECT_EQ(g.scenes, (std::vector<std::string>{"Menu", "Loading", "Main"}));
    ASSERT_TRUE(MainUI::_instance);
    EXPECT_TRUE(g.ButtonReachable("btnClassic"));
    ASSERT_TRUE(DataManager::_instance);
    EXPECT_FALSE(DataManager::_instance->bIsFirstInGame) << "one record, loaded once";
    EXPECT_EQ(g.Count("null reference"), 0);
}

// A Time Attack best reaches its own board, which the leaderboard screen
// shows beside the main modes' boards.
TEST(ClassicEntry, TimeAttackBestIsOnItsBoardOnTheLeaderboardScreen) {
    TempStore store;
    GameRun g(store.str());
    g.world.System<ClassicPreferences>().SetInt(ClassicPrefs::kTimeAttackBestScore, 45);
    g.Start();
    g.RunUntil(3.0);  // signed in, and the menu's poster has run
    TapNow(g, "btnGoogle");
    auto& games = g.world.System<LocalGamesPlatform>();
    ASSERT_TRUE(games.IsLeaderboardShowing());
    const LeaderboardViewState v = games.viewState();
    ASSERT_EQ(v.boards.size(), 3u);
    const LeaderboardView& ta = v.boards[2];
    EXPECT_EQ(ta.board.title, "Time Attack");
    std::optional<LeaderboardRow> mine = ta.player;
    for (const LeaderboardRow& r : ta.top)
        if (r.isPlayer) mine = r;
    ASSERT_TRUE(mine) << "the player's row is on the board";
    EXPECT_EQ(mine->score, 45);
    EXPECT_TRUE(g.world.Find("LeaderboardColumn2")) << "drawn as a third column";
}

}  // namespace
}  // namespace frontscene
