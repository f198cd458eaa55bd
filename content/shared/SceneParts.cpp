#include "content/shared/SceneParts.h"

#include <algorithm>

#include "engine/camerarig/CameraRig.h"
#include "game/audio/Music.h"
#include "game/services/DataManager.h"
#include "game/services/PlayerSettings.h"

using namespace eng;

namespace content {

void ViewAnchor::LateUpdate() { Apply(); }

void ViewAnchor::Apply() {
    Camera* cam = camera ? camera.get() : Camera::main(world());
    if (!cam) return;
    Transform* ct = cam->transform();
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * cam->aspect();
    // The reference view (referenceSize high, referenceAspect wide) fits
    // the view whatever its shape: on an upright screen the width sets the
    // scale, so what sat apart at 16:9 stays apart and on screen.
    const float k = referenceSize > 0 ? std::min(halfH, halfW / std::max(referenceAspect, 1e-3f)) / referenceSize : 1;
    const PlayerSettings* settings = world().GetSystem<PlayerSettings>();
    const float text = settings ? settings->textScale() : 1.0f;
    const float aspect = cam->aspect();
    const float rowAspect = text > 1 ? referenceAspect * text : 0;
    const bool narrow = narrowScale > 0 && aspect < std::max(narrowAspect, rowAspect);
    // Growth against the place's own layout (narrowScale in the second
    // place). The offsets follow it even where the width holds the group
    // back, so it stays clear of the grown furniture around it.
    const float tuned = narrow ? narrowScale : 1;
    const float wanted = (narrow && aspect >= narrowAspect ? 1 : tuned) * text;
    float grow = wanted;
    if (maxWidth > 0 && k > 0) grow = std::min(grow, std::max(tuned, 0.96f * 2 * halfW / (maxWidth * k)));
    const Vector2 at = narrow ? narrowViewport : viewport;
    const Vector2 off = (narrow ? narrowOffset : offset) * (wanted / tuned);
    const Quaternion r = ct->rotation();
    const Vector3 p = ct->position() + r * Vector3(1, 0, 0) * ((at.x * 2 - 1) * halfW + off.x * k) +
                      r * Vector3(0, 1, 0) * ((at.y * 2 - 1) * halfH + off.y * k) +
                      r * Vector3(0, 0, 1) * (cam->nearClipPlane + depth);
    const Vector3 scale(k * grow);
    Transform* t = transform();
    if (t->version() != setVersion_ || p != setPosition_ || r != setRotation_ || scale != setScale_) {
        t->SetPositionAndRotation(p, r);
        t->SetLocalScale(scale);
        setPosition_ = p, setRotation_ = r, setScale_ = scale, setVersion_ = t->version();
    }
    // Screen furniture stays put on screen as drawn too, where the view may
    // be drawn a little off the game's (between physics steps).
    if (auto* drawing = world().GetSystem<StepInterpolation>()) {
        const Vector3 shift = drawing->DrawnPosition(ct) - ct->position();
        if (shift != Vector3(0)) drawing->DrawAt(transform(), p + shift);
    }
}

void TextRoomFraming::Update() {
    auto* rig = GetComponent<CameraRig>();
    const Camera* cam = rig && rig->camera ? rig->camera.get() : nullptr;
    if (!cam) return;
    const PlayerSettings* settings = world().GetSystem<PlayerSettings>();
    const float text = settings ? settings->textScale() : 1.0f;
    rig->settings.designAspect = std::clamp(cam->aspect() * text, designAspect, designAspect * text);
}

void RecordLoader::Awake() {
    if (DataManager::_instance) DataManager::_instance->InitAllData();
}

void MusicOnStart::Start() {
    if (Music* m = GetComponent<Music>()) {
        m->PlayMusic();
        m->AddVolume();
    }
}

}  // namespace content
