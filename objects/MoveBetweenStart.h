#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class MoveBetweenPoints;

// A trigger volume that holds its route drivers until something enters it, then starts them
// after m_delay seconds. Every entry schedules its own start, so a route that halts at each
// way point advances one step per entry.
class MoveBetweenStart : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void OnTriggerEnter(Collider* other) override;
    void StartMove();  // delayed: every driver works

    std::vector<Ref<MoveBetweenPoints>> m_moveScript;  // editor
    float m_delay = 0.0f;                              // editor, seconds
    bool m_checkOnlyPlayer = true;                     // editor: only an object tagged "Player" counts
};
