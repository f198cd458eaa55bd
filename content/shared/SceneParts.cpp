#include "content/shared/SceneParts.h"

#include <algorithm>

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
    // The player's text size grows the group about its anchor, as it grows a canvas.
    const PlayerSettings* settings = world().GetSystem<PlayerSettings>();
    const float k = (settings ? settings->textScale() : 1.0f) *
                    (referenceSize > 0 ? std::min(halfH, halfW / std::max(referenceAspect, 1e-3f)) / referenceSize : 1);
    const bool narrow = narrowScale > 0 && cam->aspect() < narrowAspect;
    const Vector2 at = narrow ? narrowViewport : viewport;
    const Vector2 off = narrow ? narrowOffset : offset;
    const Vector3 p = ct->position() + ct->right() * ((at.x * 2 - 1) * halfW + off.x * k) +
                      ct->up() * ((at.y * 2 - 1) * halfH + off.y * k) + ct->forward() * (cam->nearClipPlane + depth);
    transform()->SetPositionAndRotation(p, ct->rotation());
    transform()->SetLocalScale(Vector3(narrow ? k * narrowScale : k));
    // Screen furniture stays put on screen as drawn too, where the view may
    // be drawn a little off the game's (between physics steps).
    if (auto* drawing = world().GetSystem<StepInterpolation>()) {
        const Vector3 shift = drawing->DrawnPosition(ct) - ct->position();
        if (shift != Vector3(0)) drawing->DrawAt(transform(), p + shift);
    }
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
