// The loading screen: resets the time scale, cycles its caption "Loading",
// "Loading.", "Loading..", "Loading..." every 0.3 s, and 0.5 s after it
// starts loads the scene named in SceneGlobal::STR_LOADSCENE asynchronously.
#pragma once

#include <memory>
#include <string>

#include "engine/ui/UI.h"

class LoadingScene : public eng::Component {
public:
    // Set in the scene, with one of the four cycle texts as its first text.
    eng::Ref<eng::Label> lblLoading;

    // Where the screen goes when STR_LOADSCENE names no scene (the loading
    // screen opened by hand): the menu, rather than a caption cycling for ever.
    static constexpr const char* kFallbackScene = "Main";

    LoadingScene();
    void OnEnable() override;  // first enable: time scale 1, then the two timers

    // The caption's next text by the cycle; any other text stays as it is.
    static std::string NextCaption(const std::string& current);
    void ShowTextChange();
    void LoadLevelScene();

private:
    bool bStarted_ = false;
    std::shared_ptr<eng::AsyncOperation> load_;
};
