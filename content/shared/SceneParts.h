// Small components the scene builders place: world-space HUD groups that
// keep their place on screen whatever the camera rig does, and the loader
// that makes sure the player record is read when a play scene is the first
// scene of the run (started with --scene, or in a test).
#pragma once

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace content {

// Keeps its object at a fixed point of the play camera's view, facing it,
// scaled with the orthographic size, so that world-space counters and the
// progress board read like screen furniture while the rig pans and zooms.
// The larger-text setting grows the group (and its offsets) by its scale;
// a row laid out to fit the reference view then needs a view as much wider,
// so narrower views take the second place.
// Runs in LateUpdate; place it after the camera rig so it sees this frame's view.
class ViewAnchor : public eng::Component {
public:
    eng::Ref<eng::Camera> camera;          // empty: the main camera
    eng::Vector2 viewport{0.5f, 1};        // point of the view, 0..1 (bottom left to top right)
    eng::Vector2 offset{0};                // in reference units (scaled with the view)
    float referenceSize = 10;              // orthographic size at which the scale is 1
    float referenceAspect = 16.0f / 9.0f;  // the view's shape the offsets are laid out for
    // A second place for views narrower than narrowAspect (upright, 4:3),
    // where one 16:9 row of furniture leaves its text too small to read:
    // the group moves (offset in the same reference units) and grows by
    // narrowScale. Unused while narrowScale is 0.
    float narrowAspect = 1.5f;
    eng::Vector2 narrowViewport{0.5f, 1};
    eng::Vector2 narrowOffset{0};
    float narrowScale = 0;
    // The group's width at scale 1 (reference units): grown by the player's
    // text size it never gets wider than the view. 0: no limit.
    float maxWidth = 0;
    float depth = 5;  // world units in front of the camera's near plane

    void LateUpdate() override;
    // Places the object now (scene set-up, tests).
    void Apply();

private:
    // The pose last written and the transform's version just after: written
    // again only when it would change, since each write marks the whole
    // group below as moved.
    eng::Vector3 setPosition_{0};
    eng::Quaternion setRotation_{1, 0, 0, 0};
    eng::Vector3 setScale_{0};
    uint64_t setVersion_ = 0;
};

// Makes room above the court for a HUD grown by the larger text: its
// progress board then takes a row of its own on views up to 16:9 x the text
// scale wide, so those views are framed as that shape (zoomed out, the room
// mostly above, see CameraRigSettings::designAspect), easing back to the
// rig's own shape on narrower and wider views. Runs in Update, before the
// rig's LateUpdate; place it on the rig's object.
class TextRoomFraming final : public eng::Component {
public:
    float designAspect = 16.0f / 9.0f;  // the rig's own, with normal text

    void Update() override;
};

// Reads the player record once per run if no scene has done it yet (the
// menu's set-up does it when the game starts there). Place it after the
// record's object, so that its Awake runs after the record registered.
class RecordLoader : public eng::Component {
public:
    void Awake() override;
};

// Starts the scene's tune (the Music on the same object) when the scene
// starts, fading it up; silent while the music switch is off. Music is the
// scene content's call: no game code starts it.
class MusicOnStart final : public eng::Component {
public:
    void Start() override;
};

}  // namespace content
