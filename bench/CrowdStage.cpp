/*
 * Builds a repeatable crowd scene for timing: an engine with physics, animation and content, a
 * flat ground, a stick, and members set on a hex grid. The constructor places them, Prepare sets
 * the stick and runs warm-up frames, and the caller then steps frames itself, calling DriveBodies
 * before a frame or Reformation after it as needed. Formation points, bodies and members share one
 * index order, which Reformation relies on. The game's class-level state is reset at both ends, so
 * one stage does not leak into the next.
 */
#include "bench/CrowdStage.h"

#include "bench/ClassState.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "combat/Skin.h"
#include "combat/SkinChange.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "level/LevelController.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace bench {
namespace {

constexpr float kSpacing = 0.62f;   // capsules of radius 0.3, just apart
constexpr float kMaxRadius = 9.8f;  // inside the 10 m the crowd rules allow

// The `count` points of a hex grid nearest the origin, the origin first, scaled so the
// outermost stays within kMaxRadius.
std::vector<Vector3> Formation(int count, float& spacing) {
    std::vector<Vector3> unit;
    // Generous on purpose: 50 points give 11 rings, so 23 x 23 = 529 candidates, and the resize
    // below only ever cuts.
    const int rings = static_cast<int>(std::sqrt(static_cast<float>(count))) + 4;
    for (int r = -rings; r <= rings; ++r)
        for (int q = -rings; q <= rings; ++q) {
            const float x = static_cast<float>(q) + 0.5f * static_cast<float>(r);
            const float z = static_cast<float>(r) * 0.8660254f;
            unit.emplace_back(x, 0.0f, z);
        }
    // Many grid points lie equally far out; the stable sort keeps them in the order made, so a
    // count gives the same layout each time.
    std::stable_sort(unit.begin(), unit.end(),
                     [](const Vector3& a, const Vector3& b) { return a.sqrMagnitude() < b.sqrMagnitude(); });
    unit.resize(static_cast<size_t>(count));
    if (unit.empty()) {  // the empty-frame baseline
        spacing = kSpacing;
        return unit;
    }
    // Sorted, the last point is the outermost. At distance 10 the spacing stays 0.62; at 20 it
    // shrinks to 9.8 / 20 = 0.49. A single member lies at distance 0, hence the guard against
    // dividing by it.
    const float outer = std::sqrt(unit.back().sqrMagnitude());
    spacing = outer > 0.0f ? std::min(kSpacing, kMaxRadius / outer) : kSpacing;
    for (Vector3& p : unit) p = p * spacing;
    return unit;
}

}  // namespace

// Goes two levels up from this source file's compiled-in path, so the source tree must still be
// there when the program runs.
std::filesystem::path ContentDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "content"; }

// The order matters: class state is reset before objects are made, the animation kinds are
// registered before the animator is loaded, and each Follower is initialised before it joins the
// crowd. The fixed random seed keeps runs comparable.
CrowdStage::CrowdStage(What what, int count) : loop_(engine_) {
    Debug::SetConsoleOutput(false);
    ResetGameClassState();
    world_ = engine_.AddSubsystem(std::make_unique<PhysicsWorld>());
    engine_.AddSubsystem(std::make_unique<AnimatorManager>());
    auto* content = engine_.AddSubsystem(std::make_unique<AssetDatabase>(ContentDir().string()));
    RegisterAnimationAssetKinds(*content);
    person_ = dynamic_cast<AnimatorController*>(content->Load("@animators/person"));
    Random::InitState(7);

    GameObject* ground = GameObject::Create("Ground");
    ground->layer = LayerMask::NameToLayer("Raycast");
    // A box 1 high centred at -0.5 has its top at 0, where the members' capsules end: centre 0.9
    // less half of 1.8.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    stick_ = GameObject::Create("Joystick")->AddComponent<JoysctikHandler>();

    if (what == What::Empty) count = 0;
    formation_ = Formation(count, spacing_);
    for (const Vector3& p : formation_) {
        GameObject* go = Body(p, what != What::Bodies);
        if (what == What::Crowd) {
            Follower* f = go->AddComponent<Follower>();
            f->Init();
            LevelController::AddingHumanInCrowd(f);
        }
    }
}

// Runs before the engine member is destroyed, so the static crowd list is cleared while its
// members still exist.
CrowdStage::~CrowdStage() {
    ResetGameClassState();
    Debug::SetConsoleOutput(true);
}

// The direction is set after the press, and the reset first, so each call starts from a released
// stick.
void CrowdStage::HoldStick(bool held) {
    JoysctikHandler::Reset();
    if (!held) return;
    stick_->PointerDownAt(Vector2(0, 0));
    JoysctikHandler::Input = Vector2(0.0f, 1.0f);  // what the drag leaves, without a screen to measure
}

// Moves positions only, leaving velocities alone, then passes the moves to the physics world
// before the next frame.
void CrowdStage::Reformation() {
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->transform()->SetPosition(formation_[i]);
    world_->SyncTransforms();
}

// The bodies have a drag of 10, so the speed must be set again before each frame.
void CrowdStage::DriveBodies() {
    for (Rigidbody* rb : bodies_) rb->SetVelocity(Vector3(0.0f, 0.0f, 7.0f));
}

// A walking warm-up ends with Reformation, so the first timed frame starts in formation.
void CrowdStage::Prepare(bool walking, bool driven) {
    HoldStick(walking);
    for (int i = 0; i < kWarmupFrames; ++i) {
        if (driven) DriveBodies();
        Frame();
        if (walking) Reformation();
    }
}

int CrowdStage::touchingPairs() const { return world_->touchingPairCount(); }

GameObject* CrowdStage::Body(const Vector3& pos, bool animated) {
    GameObject* go = GameObject::Create("Member");
    go->tag = "Follower";
    go->transform()->SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(40.0f);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetDrag(10.0f);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    go->AddComponent<SkinChange>();
    if (animated) {
        GameObject* model = GameObject::Create("Model");
        model->transform()->SetParent(go->transform(), false);
        model->AddComponent<Animator>()->SetController(Ref<AnimatorController>(person_));
    }
    // Both lists grow together in formation order; an entry added to only one would shift the
    // pairing.
    bodies_.push_back(rb);
    members_.push_back(go);
    return go;
}

}  // namespace bench
