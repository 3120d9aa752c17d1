#pragma once
// A stage for the crowd benchmarks: a fresh engine with physics, animation and the shipped
// person controller, a wide floor on the walkable layer, the stick, and members (or bare
// capsule bodies) packed in formation. Members are made in code the way the member template is:
// tag "Follower", a 40 kg capsule body with rotation frozen, a SkinChange, a first child with
// the animator of the shipped person controller; they join through
// LevelController::AddingHumanInCrowd, the first one (at the origin) being the leader. A
// JoysctikHandler turns the stick into LevelController::CrowdMove / CrowdIdle every frame.
//
// The crowd stands packed on a hex grid around the leader (0.62 apart; for 1,000 a little
// closer, so the outermost stays within 9.8). A member further than 10 from the leader (idle)
// or from the member nearest the target (walking) dies, so a walking crowd is put back in
// formation after every frame, velocities kept, outside the timed part.
#include <filesystem>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Vector3.h"
#include "platform/time/FrameLoop.h"

class AnimatorController;
class GameObject;
class JoysctikHandler;
class PhysicsWorld;
class Rigidbody;

namespace bench {

enum class What { Empty, Bodies, AnimatedBodies, Crowd };

constexpr int kWarmupFrames = 90;  // past Start, the joining Invokes and the first contacts

std::filesystem::path ContentDir();

class CrowdStage {
public:
    CrowdStage(What what, int count);
    ~CrowdStage();
    CrowdStage(const CrowdStage&) = delete;
    CrowdStage& operator=(const CrowdStage&) = delete;

    // Stick held straight up the screen (a press, then a drag), or released.
    void HoldStick(bool held);
    void Frame() { loop_.StepHeadless(1); }
    // Back in formation, velocities kept; nothing of this is left for the next frame to do.
    void Reformation();
    // The bare bodies' share of a walking frame: the velocity the crowd step would give.
    void DriveBodies();
    // The stick set and kWarmupFrames run in the state to be measured.
    void Prepare(bool walking, bool driven);

    Engine& engine() { return engine_; }
    float spacing() const { return spacing_; }
    int bodies() const { return static_cast<int>(bodies_.size()); }
    int touchingPairs() const;
    const std::vector<GameObject*>& members() const { return members_; }

private:
    GameObject* Body(const Vector3& pos, bool animated);

    Engine engine_;
    FrameLoop loop_;
    PhysicsWorld* world_ = nullptr;
    JoysctikHandler* stick_ = nullptr;
    AnimatorController* person_ = nullptr;
    std::vector<Vector3> formation_;
    std::vector<Rigidbody*> bodies_;
    std::vector<GameObject*> members_;
    float spacing_ = 0.62f;
};

}  // namespace bench
