// The scenes of the front end: the start-up scene, the loading screen and the
// main menu. The pieces every scene that can be the first one needs are in
// content/shared/FirstSceneParts.h.
#pragma once

#include "engine/pool/Pool.h"
#include "engine/scene/Scene.h"

namespace content::frontend {

inline constexpr const char* kStartSceneName = "Start";
inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kMainSceneName = "Main";

// "Start": a plain clear, the scene-to-load holder and GameStartLoad, which
// loads "Main" asynchronously.
void BuildStartScene(eng::World& world);
// "Loading": the animated caption; loads SceneGlobal::STR_LOADSCENE 0.5 s in.
void BuildLoadingScene(eng::World& world);
// "Main": the menu over the court, its set-up, the long-lived record and advert manager.
void BuildMainScene(eng::World& world);
// Registers the three scenes above.
void RegisterFrontendScenes(eng::World& world);
// Makes the pictures "Main" draws (each is made once per process and is
// immutable), so that a worker can have them ready while the window opens.
void WarmMenuPictures();

}  // namespace content::frontend
