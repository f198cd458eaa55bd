// Tells the throwers whether a press has just started on a user-interface
// element, so that a tap on a button never becomes a throw.
#pragma once

#include "engine/scene/Scene.h"

class CheckIsClickUGUI : public eng::Component {
public:
    static inline thread_local eng::Ref<CheckIsClickUGUI> instance;

    void Awake() override;
    // True only in the frame in which a press (mouse button 0, or the first
    // touch beginning) starts over a UI element; logs its answer in that frame.
    bool CheckIsInUGUI() const;
};
