// A small virtual-camera rig for an orthographic camera: it keeps a group of
// target objects in view, panning to their centre and choosing an
// orthographic size that fits them all with margins, smoothly.
//
// Put the CameraRig on the object that carries the camera's position (the
// camera's own object, or the parent the camera hangs under): the rig moves
// that object in x/y and writes the camera's orthographicSize. It runs in
// LateUpdate, after the game has moved its balls and the tweens have run, on
// scaled time (a paused game holds the view still).
//
// Living alongside the game's own camera tweens: while a tween drives the
// camera's orthographic size (Tweens::OrthoSizeTo) the rig leaves the size
// alone, and while a tween moves the rig's object or the camera's object it
// leaves the position alone; it takes over again, smoothly, from wherever
// the tween left it. To keep the game's zoom or pan after its tween, switch
// that part off with SetFramingEnabled(false) / SetPanEnabled(false). The
// component's enabled flag switches the whole rig.
#pragma once

#include <vector>

#include "engine/render/Render.h"
#include "engine/scene/Scene.h"

namespace eng {

// One object of the group. The object is held through a safe reference (a
// Transform lives inside its GameObject), so a destroyed target reads empty;
// destroyed and inactive (despawned) targets are skipped.
struct TargetGroupMember {
    Ref<GameObject> target;
    float weight = 1;  // pull on the centre; see CameraRigSettings::centre
    float radius = 1;  // world units kept in view around the target

    TargetGroupMember() = default;
    TargetGroupMember(GameObject* object, float weight = 1, float radius = 1)
        : target(object), weight(weight), radius(radius) {}
    TargetGroupMember(Transform* t, float weight = 1, float radius = 1)
        : TargetGroupMember(t ? t->gameObject() : nullptr, weight, radius) {}
    // The live target's transform, or nullptr.
    Transform* transform() const { return target ? target->transform() : nullptr; }
};

struct CameraRigSettings {
    enum class Centre {
        // Weighted mean of the members' positions. Members all of weight
        // zero (or less) count equally, so a group whose weights were never
        // set still frames every member.
        WeightedAverage,
        // Middle of the members' bounding box (weights ignored): the
        // tightest framing of the whole group.
        BoundingBox,
    };
    Centre centre = Centre::WeightedAverage;
    // Part of the view kept free on each side, as a fraction of the view's
    // width (x) and height (y), 0..0.45.
    Vector2 margin{0.1f, 0.1f};
    // Seconds to close 95 % of the gap between the view and its goal; the
    // approach is exponential, so it reads the same at any frame rate. 0 snaps.
    float damping = 0.5f;
    // Limits of the orthographic size (half the view height), world units.
    float minSize = 2;
    float maxSize = 60;
    // Added to the group's centre, world units (e.g. to look a little above it).
    Vector2 offset{0, 0};
    // The view's shape the framing is made for (width / height); 0 = any.
    // A narrower view (an upright phone, 4:3) is framed as if it had this
    // shape, then its size grows by designAspect / aspect, so that it spans
    // as much of the world across as a view of that shape would: whatever
    // the framing kept in view beside its targets there (a board, a pole)
    // stays in view. Wider views are framed as they are.
    float designAspect = 0;
    // Of the height that zoom adds, the share put above the targets (the
    // rest goes below them): with 0.5 they stay in the middle.
    float grownShareAbove = 0.5f;
    // Axes the rig pans along; a cleared axis stays where it is.
    bool panX = true;
    bool panY = true;
};

class CameraRig : public Component {
public:
    CameraRigSettings settings;
    // The camera driven; when empty, the first Camera on this object or
    // below it is used.
    Ref<Camera> camera;

    // Replaces the member list (the list is copied; a member's target may
    // be changed later only by calling SetTargets again).
    void SetTargets(std::vector<TargetGroupMember> members);
    const std::vector<TargetGroupMember>& targets() const { return members_; }

    // Size framing (the orthographic size) and panning, separately.
    void SetFramingEnabled(bool on) { framing_ = on; }
    bool framingEnabled() const { return framing_; }
    void SetPanEnabled(bool on) { pan_ = on; }
    bool panEnabled() const { return pan_; }

    struct Goal {
        bool valid = false;  // false when no member is live
        Vector2 centre{0};   // where the camera's x/y should be, world units
        float size = 0;      // orthographic size that fits the group, clamped
    };
    // Where the rig is heading now, from the members' current positions and
    // the camera's aspect.
    Goal ComputeGoal() const;
    // Jumps to the goal at once (scene set-up, cuts).
    void SnapToGoal();

    void LateUpdate() override;

private:
    Camera* ResolveCamera() const;
    Goal GoalFrom(const StepInterpolation* drawing) const;
    void Step(float alpha, bool snap);
    void StepDrawnView(const Goal& goal, float alpha, bool snap, float deadBand);

    std::vector<TargetGroupMember> members_;
    bool framing_ = true;
    bool pan_ = true;
    Vector2 drawnShift_{0};  // drawn view minus the game's, in the camera's right/up axes
    float lastAspect_ = 0;   // the camera's aspect at the last frame (0: none yet)
};

}  // namespace eng
