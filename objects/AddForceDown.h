#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class Follower;

// A zone that pulls crowd members down (off a ramp, onto the road): every frame each member
// inside it gets a force of 100 x the world gravity.
class AddForceDown : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void Update() override;

    std::vector<Ref<Follower>> m_followers;  // one entry per entry
};
