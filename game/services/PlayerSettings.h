// The player's settings, all in one place: the record's two switches (music
// `bIsMusic`, effects `bIsSound`, which stay fields of DataManager under
// their own keys) and the ones the record does not have (reduced motion,
// the aim style, larger text), kept in the same save store under keys named after their
// fields. Every change is applied at once and written to the store at once.
//
// A world system (made on first use, loaded from the world's save store
// then), so that the throwers, the effects and the panels all read one copy.
#pragma once

#include "engine/scene/Scene.h"

class PlayerSettings : public eng::WorldSystem {
public:
    explicit PlayerSettings(eng::World& world);

    // Our own settings, with their defaults.
    bool bReducedMotion = false;  // fewer particles, numbers that do not pop
    bool bPullBackAim = false;    // the drag inverted: pull back from the ball to throw forward
    bool bLargerText = false;     // the HUD and the dialogs drawn larger
    static constexpr float kLargerTextScale = 1.25f;
    float textScale() const { return bLargerText ? kLargerTextScale : 1.0f; }

    // The record's switches, read from the live record (on when there is none).
    bool music() const;
    bool sound() const;

    void SetMusic(bool on);  // the record, the play state and the music playing now
    void SetSound(bool on);  // the record and the play state; the menu's icon
    void SetReducedMotion(bool on);
    void SetPullBackAim(bool on);
    void SetLargerText(bool on);  // the screen's canvases and HUD follow in the next frame
    // Our settings back to their defaults, saved (the record resets its own).
    void ResetToDefaults();

private:
    void SaveOwn();
    void SaveRecordSwitches();
    eng::World& world_;
};
