#include "content/shared/SceneParts.h"

#include "game/services/DataManager.h"

using namespace eng;

namespace content {

void ViewAnchor::LateUpdate() { Apply(); }

void ViewAnchor::Apply() {
    Camera* cam = camera ? camera.get() : Camera::main(world());
    if (!cam) return;
    Transform* ct = cam->transform();
    const float halfH = cam->orthographicSize;
    const float halfW = halfH * cam->aspect();
    const float k = referenceSize > 0 ? halfH / referenceSize : 1;
    const Vector3 p = ct->position() + ct->right() * ((viewport.x * 2 - 1) * halfW + offset.x * k) +
                      ct->up() * ((viewport.y * 2 - 1) * halfH + offset.y * k) +
                      ct->forward() * (cam->nearClipPlane + depth);
    transform()->SetPositionAndRotation(p, ct->rotation());
    transform()->SetLocalScale(Vector3(k));
}

void RecordLoader::Awake() {
    if (DataManager::_instance) DataManager::_instance->InitAllData();
}

}  // namespace content
