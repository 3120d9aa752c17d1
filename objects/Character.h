#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// The people waiting at a stage's finish target: as many of m_objects as the stage's
// m_alliesAmount (the LevelPart two levels up) are shown, armed with the player's melee skin
// and handed to the target when the crowd arrives.
class Character : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void EnableObject();

    // The people shown; picked now when the crowd arrives before the group's first frame.
    const std::vector<Ref<GameObject>>& GetEnabledFollowers();
    int GetCharIndex() const { return m_indexRandom; }

    std::vector<Ref<GameObject>> m_objects;  // editor: each with a Follower
    bool m_useOnStart = true;                // editor
    int m_indexRandom = 0;
    std::vector<Ref<GameObject>> m_EnabledObjects;

private:
    bool m_picked = false;  // EnableObject ran; a later first frame must not hide people who joined
};
