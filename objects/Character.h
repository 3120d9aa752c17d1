#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

// Stand-in: the people waiting at a stage's finish are whatever content lists as enabled;
// nothing picks them by the stage's allies count yet.
class Character : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    const std::vector<Ref<GameObject>>& GetEnabledFollowers() const { return m_EnabledObjects; }

    std::vector<Ref<GameObject>> m_EnabledObjects;  // each with a Follower
};
