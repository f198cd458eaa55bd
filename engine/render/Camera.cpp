#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Render.h"

namespace eng {

const Screen& Camera::screen() const { return world().screen(); }

float Camera::aspect() const {
    const Screen& s = screen();
    const float w = static_cast<float>(s.width) * rect.width;
    const float h = static_cast<float>(s.height) * rect.height;
    return h > 0 ? w / h : 1.0f;
}

Rect Camera::pixelRect() const {
    const Screen& s = screen();
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    return Rect{rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

Matrix4 Camera::worldToCameraMatrix() const {
    // The camera's pose without scale, then a flip of z: our cameras look
    // along +z (forward) while GL camera space looks down -z.
    const Transform* t = transform();
    Matrix4 pose = glm::mat4_cast(glm::normalize(t->rotation()));
    pose[3] = Vector4(t->position(), 1);
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(pose);
}

Matrix4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize, w = h * a;
        return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector4 cam = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * cam;
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vector3((clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -cam.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // Built from the frustum's half extents at the requested depth rather
    // than by inverting the projection, so points far from the near plane
    // keep full precision.
    const float nx = v.x * 2 - 1, ny = v.y * 2 - 1, d = v.z;
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        halfH = d * std::tan(glm::radians(fieldOfView) * 0.5f);
    }
    halfW = halfH * aspect();
    const Vector4 cam(nx * halfW, ny * halfH, -d, 1);
    return Vector3(glm::inverse(worldToCameraMatrix()) * cam);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = pixelRect();
    return Vector3(r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = pixelRect();
    return Vector3(r.x + v.x * r.width, r.y + v.y * r.height, v.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector2 v) const {
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(v, nearClipPlane));
    Vector3 dir;
    if (orthographic) {
        dir = transform()->forward();
    } else {
        dir = ViewportToWorldPoint(Vector3(v, nearClipPlane + 1)) - nearPoint;
    }
    return Ray{nearPoint, glm::normalize(dir)};
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    const Vector3 v = ScreenToViewportPoint(Vector3(pixels, 0));
    return ViewportPointToRay(Vector2(v));
}

namespace {

// The objects that hold a camera, in the world's object order, found again
// only when components come or go: the frame asks for the main camera
// several times, and a search casts every component of every object.
class CameraHolders final : public WorldSystem {
public:
    // An object holding cameras, with its cameras in component order.
    struct Holder {
        GameObject* object;
        std::vector<Camera*> cameras;
    };
    explicit CameraHolders(World& world) : world_(world) {}
    const std::vector<Holder>& Get() {
        if (version_ != world_.componentsVersion() || !found_) {
            holders_.clear();
            for (GameObject* g : world_.objects())
                if (std::vector<Camera*> cams = g->GetComponents<Camera>(); !cams.empty())
                    holders_.push_back({g, std::move(cams)});
            version_ = world_.componentsVersion(), found_ = true;
        }
        return holders_;
    }

private:
    World& world_;
    std::vector<Holder> holders_;
    uint64_t version_ = 0;
    bool found_ = false;
};

}  // namespace

std::vector<Camera*> Camera::AllCameras(World& world) {
    std::vector<Camera*> out;
    for (const CameraHolders::Holder& h : world.System<CameraHolders>().Get()) {
        if (h.object->isDestroyPending() || !h.object->activeInHierarchy()) continue;
        // Enabled and not destroyed: one destroyed in this frame is listed until the frame ends.
        for (Camera* c : h.cameras)
            if (c->isActiveAndEnabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (const CameraHolders::Holder& h : world.System<CameraHolders>().Get()) {
        if (h.object->isDestroyPending() || !h.object->activeInHierarchy()) continue;
        for (Camera* c : h.cameras) {
            if (!c->isActiveAndEnabled()) continue;
            if (h.object->CompareTag("MainCamera")) return c;
            if (!first) first = c;
        }
    }
    return first;
}

}  // namespace eng
