// The classic modes entered from the main menu and left again, through the
// real scenes: what one side leaves behind must not change the other.
#include "engine/audio/Audio.h"
#include "game/classic/ClassicPrefs.h"
#include "tests/scenes/frontend_scene_fixture.h"

namespace frontscene {
namespace {

void TapNow(GameRun& g, const std::string& name) {
    g.Script(At(g.now() + 0.01, "tap " + name));
    g.RunFor(1.0);
}

TEST(ClassicEntry, AClassicMuteStaysInTheClassicModes) {
    TempStore store;
    GameRun g(store.str());
    g.world.System<ClassicPreferences>().SetInt(ClassicPrefs::kSound, 0);
    g.Start();
    g.RunUntil(0.5);
    TapNow(g, "btnClassic");
    ASSERT_EQ(g.scene(), "Menu");
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 0) << "the classic menu mutes through the master volume";
    TapNow(g, "BackButton");
    ASSERT_EQ(g.scene(), "Main");
    EXPECT_FLOAT_EQ(AudioListener::volume(g.world), 1) << "the main menu's tune is not muted by the classic switch";
}

}  // namespace
}  // namespace frontscene
