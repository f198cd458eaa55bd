/*
 * Runs the cycle of placing, aiming and throwing a ball. A raised needBall makes Update call
 * PoolBall, which puts a kinematic ball at newBallPosition. While the press is held, LateUpdate
 * turns the drag into ThrowForce and redraws the dots; on release, Update hands that force to the
 * ball through throwBall. isBallThrown then blocks aiming and throwing until PoolBall places the
 * next ball. Nothing here advances unless the GameController says the run is playing.
 */
#include "game/classic/Shooter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/audio/SoundController.h"
#include "game/classic/AdaptiveCamera.h"
#include "game/classic/Ball.h"
#include "game/classic/GameController.h"
#include "game/shared/ThrowMath.h"

using namespace eng;

namespace {

constexpr float kRad2Deg = 57.29578f;

// Also false before a controller exists, and during start-up, pause and the end screen.
bool Playing() { return GameController::data && GameController::data->isPlaying; }

Vector3 PointerWorld(World& world, const Camera& cam) {
    const Vector2 m = world.System<Input>().mousePosition();
    return cam.ScreenToWorldPoint(Vector3(m.x, m.y, 0));
}

}  // namespace

// Builds the containers and the hidden dots. The dots must stay in index order, because
// UpdateTrajectory derives each one's flight time from its index.
void Shooter::Awake() {
    GameObject* spawned = world().CreateGameObject("SpawnedObjects");
    SpawnedObjects = spawned;
    GameObject* dots = world().CreateGameObject("Dots", spawned->transform());
    trajectoryPoints.clear();
    isPressed = false;
    isBallThrown = false;
    for (int i = 0; i < kAimDotsMade; ++i) {
        GameObject* dot = TrajectoryPointPrefab
                              ? world().Instantiate(TrajectoryPointPrefab, Vector3(0), kIdentity, dots->transform())
                              : world().CreateGameObject("Dot", dots->transform());
        dot->SetActive(false);
        trajectoryPoints.insert(trajectoryPoints.begin() + i, Ref<GameObject>(dot));
    }
    Balls.clear();
    colPair = {};
}

void Shooter::Update() {
    if (!Playing()) return;
    // A request made while extraMode is on is not lost: needBall stays set until the mode ends.
    if (needBall && !AdaptiveCamera::extraMode) PoolBall();

    Input& input = world().System<Input>();
    if (input.GetMouseButtonDown(0) && !isPressed) {
        // Leaving before isPressed is set means the release of a press on the UI is ignored too.
        if (UiSystem* ui = world().GetSystem<UiSystem>(); ui && ui->PointerPressStartedOverUI()) return;
        Camera* cam = Camera::main(world());
        if (!cam) return;
        isPressed = true;
        mouseStartPos = PointerWorld(world(), *cam);
        pressPixel = input.mousePosition();
    } else if (input.GetMouseButtonUp(0) && isPressed) {
        isPressed = false;
        // A release made by a focus loss (or a canceled touch) is not the
        // player letting go: the drag is dropped as at the screen edge. Nor is
        // a tap: it would drop the ball at no force, and a quick second tap on
        // a panel button that has just closed lands on the court.
        const bool tap = ThrowMath::IsTap(input, pressPixel, input.mousePosition());
        if (!isBallThrown && !outOfscreen && !input.pointerCanceled() && !tap) throwBall();
        ClearDots();
    }
}

// Measures the drag from where the press began, not from the ball, so the player can start it
// anywhere on the court.
void Shooter::LateUpdate() {
    if (!Playing() || !isPressed || isBallThrown || !currentBall) return;
    Camera* cam = Camera::main(world());
    if (!cam) return;
    const Vector3 p = PointerWorld(world(), *cam);
    const float dx = p.x - mouseStartPos.x;
    const float dy = p.y - mouseStartPos.y;
    const float sign = inverseAim ? -1.0f : 1.0f;
    // With power 2.5, a drag of 2 units right and 1 up gives (5, 2.5), or (-5, -2.5) with
    // inverseAim.
    ThrowForce = Vector3(sign * power * dx, sign * power * dy, 0);
    transform()->SetEulerAngles(Vector3(0, 0, std::atan2(ThrowForce.y, ThrowForce.x) * kRad2Deg));
    // Impulse divided by mass is the launch speed the preview needs. A missing body or a mass of 0
    // counts as 1, which avoids a division by zero.
    const float mass = ballRigidbody && ballRigidbody->mass() > 0 ? ballRigidbody->mass() : 1.0f;
    UpdateTrajectory(currentBall->transform()->position(), ThrowForce / mass);

    const Vector2 vp = world().System<Input>().mouseViewportPosition();
    // Viewport coordinates run from 0 to 1, so the drag survives between 0.03 and 0.97. Clearing
    // isPressed means the later release throws nothing and a new press is needed.
    if (vp.x > 1 - kEdgeMargin || vp.x < kEdgeMargin || vp.y < kEdgeMargin || vp.y > 1 - kEdgeMargin) {
        outOfscreen = true;
        isPressed = false;
        ClearDots();
    } else {
        outOfscreen = false;
    }
}

// Only raises a flag, so several calls before the next placement still yield one ball.
void Shooter::spawnBall() { needBall = true; }

// Takes the first inactive ball. If there is none, addBall makes one and calls back here, where
// the search now finds it. Without a ball template the request is dropped, since needBall is
// already cleared.
void Shooter::PoolBall() {
    needBall = false;
    isBallThrown = false;
    GameObject* ball = nullptr;
    for (const Ref<GameObject>& b : Balls)
        if (b && !b->activeSelf()) {
            ball = b.get();
            break;
        }
    if (!ball) {
        addBall();
        return;
    }
    // Done while the ball is still inactive, so a net slot it held earlier counts as free and can
    // be reused.
    addBallCollider2Net(ball->GetComponent<SphereCollider>());
    ball->transform()->SetPositionAndRotation(newBallPosition, QuaternionEuler(GetRandomRot()));
    ball->SetActive(true);
    Rigidbody* body = ball->GetComponent<Rigidbody>();
    // Holds the ball in the air until throwBall releases it.
    if (body) body->SetKinematic(true);
    currentBall = ball;
    ballRigidbody = body;
    AdaptiveCamera::ResizeCam(ball->transform()->position());
}

void Shooter::addBall() {
    GameObject* ball = BallPrefab ? world().Instantiate(BallPrefab, newBallPosition) : nullptr;
    if (!ball) return;  // a scene without a ball template places nothing
    // Must be inactive, or PoolBall would not find it and would call addBall again without end.
    ball->SetActive(false);
    if (SpawnedObjects) ball->transform()->SetParent(SpawnedObjects->transform());
    Balls.emplace_back(ball);
    PoolBall();
}

// Takes the first slot that is empty or holds an inactive ball, then passes the whole list to the
// net again. If all five slots hold active balls, the new one is left out.
void Shooter::addBallCollider2Net(SphereCollider* collider) {
    for (ClothColliderPair& pair : colPair) {
        if (!pair.first || !pair.first->gameObject()->activeInHierarchy()) {
            pair.first = collider;
            if (net) net->SetSphereColliders(std::vector<ClothColliderPair>(colPair.begin(), colPair.end()));
            return;
        }
    }
}

Vector3 Shooter::GetRandomRot() const {
    const int x = Random::Range(0, 360);
    const int y = Random::Range(0, 360);
    const int z = Random::Range(0, 360);
    return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void Shooter::throwBall() {
    if (!currentBall || !ballRigidbody) return;
    // Must come before the force, because a kinematic body does not respond to forces.
    ballRigidbody->SetKinematic(false);
    ballRigidbody->AddForce(ThrowForce, ForceMode::Impulse);
    ballRigidbody->AddTorque(kLaunchTorque, ForceMode::Force);
    ballRigidbody->SetConstraints(RigidbodyConstraints::None);
    isBallThrown = true;
    Ball* ball = currentBall->GetComponent<Ball>();
    if (ball) ball->SetThrown();
    if (SoundController::data && ball && ball->audioSource)
        if (AudioClipPtr clip = SoundController::RandomClip(SoundController::data->ballWoofs))
            ball->audioSource->PlayOneShot(clip, 1.0f);
}

Vector2 Shooter::GetForceFrom(Vector3 fromPos, Vector3 toPos) const {
    return Vector2((toPos.x - fromPos.x) * power, (toPos.y - fromPos.y) * power);
}

int Shooter::DotsToDraw() const { return std::clamp(aimDotsNum, 0, static_cast<int>(trajectoryPoints.size())); }

// Samples the ideal parabola without drag or collisions. Only the length of gravity is used, so
// the preview takes it to point straight down.
void Shooter::UpdateTrajectory(Vector3 startPos, Vector3 forceVector) {
    const float s = std::hypot(forceVector.x, forceVector.y);
    const float theta = std::atan2(forceVector.y, forceVector.x);
    // One gravity serves both the 2D preview and the 3D flight here.
    const float g = glm::length(world().System<PhysicsWorld>().gravity());
    const int n = DotsToDraw();
    for (int i = 0; i < n; ++i) {
        GameObject* dot = trajectoryPoints[static_cast<size_t>(i)].get();
        if (!dot) continue;
        const float t = kDotTimeStep * static_cast<float>(i + 1);
        // For a launch of (5, 5) and g = 9.81, the dot with i = 3 has t = 0.2 and lies 1 unit
        // right and 1 - 0.196 = 0.804 up.
        dot->transform()->SetPosition(
            Vector3(startPos.x + s * t * std::cos(theta), startPos.y + s * t * std::sin(theta) - 0.5f * g * t * t, 0));
        if (Renderer* r = dot->GetComponentInChildren<Renderer>(true)) r->sortingOrder = i;
        dot->SetActive(true);
        // Gravity has taken t * g off the vertical speed by then, so the dot points along the
        // velocity at that moment.
        dot->transform()->SetEulerAngles(Vector3(0, 0, std::atan2(forceVector.y - t * g, forceVector.x) * kRad2Deg));
    }
    // Dots past the count are hidden: the count can shrink during a drag
    // (a ball in flight finishing changes it) and would leave them standing.
    for (size_t i = static_cast<size_t>(n); i < trajectoryPoints.size(); ++i)
        if (trajectoryPoints[i] && trajectoryPoints[i]->activeSelf()) trajectoryPoints[i]->SetActive(false);
}

// Needed when a drag ends, as UpdateTrajectory stops running and the last line would stay on
// screen.
void Shooter::ClearDots() {
    // Every dot, not only the first aimDotsNum: the count may have shrunk
    // since they were drawn.
    for (const Ref<GameObject>& dot : trajectoryPoints)
        if (dot) dot->SetActive(false);
}
