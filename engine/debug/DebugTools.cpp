/*
 * Builds the debug overlay and free camera once, under an object that outlives scene loads, and
 * switches them by key. Update only reads the toggle keys; LateUpdate applies the depth view to
 * the cameras, flies the free camera and gathers the overlay's figures. Those figures add up over
 * a short window, which Refresh turns into text before the counters restart. Both tools run on
 * unscaled time.
 */
#include "engine/debug/Debug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"

namespace eng {
namespace {

// Drawn over every camera of the game.
constexpr float kFreeCameraDepth = 1000;
// Over every canvas of the game, adverts included.
constexpr int kOverlaySortingOrder = 1000;

bool IsFree(const Camera* c, const Camera* free) { return c == free; }

}  // namespace

// Only the camera and overlay children are switched off. The component sits on their parent, which
// stays active, so the keys are still read while both tools are hidden.
DebugTools* DebugTools::Install(World& world) {
    if (DebugTools* there = world.FindObjectOfType<DebugTools>(true)) return there;
    GameObject* root = world.CreateGameObject("DebugTools");
    world.DontDestroyOnLoad(root);

    GameObject* camObj = world.CreateGameObject("DebugFreeCamera", root->transform());
    Camera* cam = camObj->AddComponent<Camera>();
    cam->depth = kFreeCameraDepth;
    camObj->SetActive(false);

    GameObject* overlay = world.CreateGameObject("DebugOverlay", root->transform());
    auto* canvas = overlay->AddComponent<Canvas>();
    canvas->sortingOrder = kOverlaySortingOrder;
    // On a dark card at the left edge, a little below the middle: the corners
    // hold the game's own buttons and read-outs.
    GameObject* card = world.CreateGameObject("DebugOverlayCard", overlay->transform());
    card->AddComponent<RectTransform>()->Apply(RectDef::At({0, 0.5f}, {8, -40}, {290, 104}, {0, 0.5f}));
    Image* back = card->AddComponent<Image>();
    back->color = Color(0, 0, 0, 0.55f);
    back->raycastTarget = false;
    GameObject* text = world.CreateGameObject("DebugOverlayText", card->transform());
    text->AddComponent<RectTransform>()->Apply(RectDef::Stretch(Vector4(10, 6, 6, 6)));
    Label* label = text->AddComponent<Label>();
    label->fontSize = 20;
    label->bold = true;
    label->wrap = false;
    label->alignment = TextAnchor::UpperLeft;
    label->color = Color(0.75f, 1, 0.6f, 1);
    label->outlineColor = Color(0, 0, 0, 0.9f);
    overlay->SetActive(false);

    DebugTools* tools = root->AddComponent<DebugTools>();
    tools->freeCamera_ = cam;
    tools->overlay_ = overlay;
    tools->label_ = label;
    return tools;
}

bool DebugTools::overlayOn() const { return overlay_ && overlay_->activeSelf(); }
bool DebugTools::freeCameraOn() const { return freeCamera_ && freeCamera_->gameObject()->activeSelf(); }

void DebugTools::ToggleOverlay() {
    if (!overlay_) return;
    overlay_->SetActive(!overlay_->activeSelf());
    // Starts a new window, so time from before the switch does not enter the averages. With no
    // frames counted yet, Refresh falls back to the current frame's time and the label has figures
    // at once.
    frames_ = 0, seconds_ = 0, stepSeconds_ = 0, steps_ = 0;
    if (overlayOn()) Refresh();
}

// The free camera starts where the play camera is, seeing what it sees; the
// play camera is only read.
void DebugTools::ToggleFreeCamera() {
    if (!freeCamera_) return;
    GameObject* obj = freeCamera_->gameObject();
    if (obj->activeSelf()) {
        obj->SetActive(false);
        // Ends a drag in progress, so the next flight does not resume it from an old pointer
        // position.
        dragging_ = false;
        return;
    }
    Camera* free = freeCamera_.get();
    // Without a play camera, or if the main camera is the free one itself, the free camera keeps
    // the lens and pose it last had.
    if (Camera* play = Camera::main(world()); play && !IsFree(play, free)) {
        free->orthographic = play->orthographic;
        free->orthographicSize = play->orthographicSize;
        free->fieldOfView = play->fieldOfView;
        free->nearClipPlane = play->nearClipPlane;
        free->farClipPlane = play->farClipPlane;
        free->backgroundColor = play->backgroundColor;
        free->cullingMask = play->cullingMask;
        free->transform()->SetPosition(play->transform()->position());
        free->transform()->SetRotation(play->transform()->rotation());
    }
    // These three are set, not copied: whatever part of the screen the play camera fills, the free
    // camera clears and covers all of it, on top.
    free->clearFlags = Camera::ClearFlags::SolidColor;
    free->rect = Rect{0, 0, 1, 1};
    free->depth = kFreeCameraDepth;
    obj->SetActive(true);
}

// Only flips the flag; LateUpdate writes it to the cameras, which also turns the view off again.
void DebugTools::ToggleDepthView() { depthView_ = !depthView_; }

void DebugTools::Update() {
    const Input& input = world().System<Input>();
    if (input.GetKeyDown(KeyCode::F3)) ToggleOverlay();
    if (input.GetKeyDown(KeyCode::F4)) ToggleFreeCamera();
    if (input.GetKeyDown(KeyCode::F5)) ToggleDepthView();
}

void DebugTools::LateUpdate() {
    const float dt = world().time().unscaledDeltaTime;
    // Every camera, also those of a scene loaded since: the switch stays as set.
    for (Camera* c : world().FindObjectsOfType<Camera>()) c->showDepth = depthView_;
    if (freeCameraOn()) Fly(dt);
    if (overlayOn()) Measure(dt);
}

// Unscaled time: the camera flies while the game is paused too.
void DebugTools::Fly(float dt) {
    const Input& input = world().System<Input>();
    Camera* cam = freeCamera_.get();
    Transform* t = cam->transform();
    // World units the view spans vertically, the scale for pan, drag and perspective zoom. An
    // orthographic size of 5 gives 10, so a panRate of 0.8 moves 8 units per second. A perspective
    // view has no single height, so it is taken 20 units ahead: about 23.1 for a 60 degree field.
    const float viewHeight = cam->orthographic ? 2 * cam->orthographicSize
                                               : 2 * std::tan(glm::radians(cam->fieldOfView) * 0.5f) * 20.0f;
    Vector2 pan{0};
    if (input.GetKey(KeyCode::LeftArrow) || input.GetKey(KeyCode::A)) pan.x -= 1;
    if (input.GetKey(KeyCode::RightArrow) || input.GetKey(KeyCode::D)) pan.x += 1;
    if (input.GetKey(KeyCode::DownArrow) || input.GetKey(KeyCode::S)) pan.y -= 1;
    if (input.GetKey(KeyCode::UpArrow) || input.GetKey(KeyCode::W)) pan.y += 1;
    Vector3 p = t->position() + (t->right() * pan.x + t->up() * pan.y) * (panRate * viewHeight * dt);

    // A right-button drag holds the world under the pointer.
    const Vector2 m = input.mousePosition();
    // Starting from the current pointer makes the first offset zero, so the view does not jump on
    // the press.
    if (input.GetMouseButtonDown(1)) dragging_ = true, dragFrom_ = m;
    if (!input.GetMouseButton(1)) dragging_ = false;
    if (dragging_) {
        // With 10 units over 1000 pixels, a 50 pixel drag to the right moves the camera 0.5 units
        // left, and the world follows the pointer. The lower bound of 1 avoids dividing by zero
        // when the camera has no pixel height.
        const float unitsPerPixel = viewHeight / static_cast<float>(std::max(cam->pixelHeight(), 1));
        const Vector2 d = (m - dragFrom_) * unitsPerPixel;
        p -= t->right() * d.x + t->up() * d.y;
        // Moves the start along, so each frame applies only the pointer's movement since the last
        // one.
        dragFrom_ = m;
    }
    // Stored before the zoom, because the perspective branch reads the position back and would
    // otherwise lose this frame's pan.
    t->SetPosition(p);

    float zoom = 0;
    if (input.GetKey(KeyCode::Q)) zoom += 1;
    if (input.GetKey(KeyCode::E)) zoom -= 1;
    if (zoom != 0) {
        // A power of the time makes the zoom independent of the frame rate: at rate 2, two frames
        // of 0.25 s multiply to the same 1.41 as one of 0.5 s. E gives a negative exponent, hence
        // a factor below 1.
        const float factor = std::pow(zoomRate, zoom * dt);
        // An orthographic view scales its size, kept within 0.5 to 500; a perspective one moves
        // along its forward axis instead, backwards for a factor above 1.
        if (cam->orthographic) cam->orthographicSize = std::clamp(cam->orthographicSize * factor, 0.5f, 500.0f);
        else t->SetPosition(t->position() - t->forward() * (viewHeight * (factor - 1)));
    }
}

void DebugTools::Measure(float dt) {
    ++frames_;
    seconds_ += dt;
    // One figure per frame that stepped (the last of its steps).
    if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>(); physics && physics->lastStepSeconds() > 0) {
        // The last step's time can still be set in a frame without a step, so an advance of
        // fixedTime is what shows that one ran. Without this test, one step would be counted over
        // several frames.
        if (world().time().fixedTime > lastFixedTime_) {
            stepSeconds_ += physics->lastStepSeconds();
            ++steps_;
        }
    }
    lastFixedTime_ = world().time().fixedTime;
    // The window closes on the first frame that reaches the refresh time, so it may run slightly
    // over.
    if (seconds_ >= overlayRefresh) {
        Refresh();
        frames_ = 0, seconds_ = 0, stepSeconds_ = 0, steps_ = 0;
    }
}

void DebugTools::Refresh() {
    if (!label_) return;
    const PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
    // The rate comes from the mean frame time, not from a mean of rates: 15 frames in 0.25 s give
    // 16.7 ms and 60 fps.
    const double frameMs = frames_ > 0 ? seconds_ / frames_ * 1000 : world().time().unscaledDeltaTime * 1000.0;
    const double fps = frameMs > 0 ? 1000 / frameMs : 0;
    // Averaged over the frames that stepped, not all frames. A window without steps shows the last
    // step's time, and a world without physics shows 0.
    const double stepMs = steps_ > 0 ? stepSeconds_ / steps_ * 1000 : (physics ? physics->lastStepSeconds() * 1000 : 0);
    char text[160];
    std::snprintf(text, sizeof text, "%.0f fps\nframe %.1f ms\nphysics step %.2f ms\nbodies %d", fps, frameMs, stepMs,
                  physics ? physics->bodyCount() : 0);
    label_->text = text;
}

}  // namespace eng
