#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Follower;

// The helicopter of the finale: it flies in over the crowd while lowering its rope, the crowd
// members run to the rope one by one (nearest first, every 0.6 s), climb it and vanish inside;
// after the last one the rope comes up and the helicopter flies off. The caller's callback
// fires once: 2 s after the start once the player is past the first stages
// (Stats.gloabalLevel > 1), else 0.5 s into the fly-off. Everything moves by tweens.
class Helicopter : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    // Time 0 of the finale: fly to above `point` and throw the rope.
    void StartMove(Vector3 point, std::function<void()> callBack);
    // Every member of the crowd has climbed (true for an empty crowd).
    bool m_canPickUpRope() const;

    void ThrowRope();
    void StartClimping();
    void RotationFollowers();
    // The nearest member still to be sent, taken off the list; null when none is left.
    Follower* GetNearestFollower();
    void MoveToRope(Follower* follower);
    void PickUpRope();
    void EndMove();
    void CallBack();  // the caller's callback, once

    Ref<GameObject> m_rope;              // editor: a child; its local Y scale and position are tweened
    std::vector<Ref<Follower>> m_followers;  // not yet sent to the rope
    Vector3 m_startRot;                  // Euler angles when the flight began
    std::function<void()> m_callBack;

private:
    Coroutine ClimbingFollowers(float delay);
    Coroutine MoveFollowerUp(Ref<Follower> follower, float delay);
    // Members who joined the crowd after the rope came down, so they climb too.
    bool TakeLatecomers();
    static void CheckContent(const Helicopter& self, ContentCheck& check);

    std::vector<Ref<Follower>> m_sent;  // handed to the rope, climbing or about to
    bool m_ropePulledUp = false;
};
