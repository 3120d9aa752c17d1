#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class MoveTrigger;

// On each candidate body of a route that swaps its car at every restart (MoveBetweenPoints
// with m_isUseRandomCar): the car's alarm light and detector for the route, and its
// headlights, lit only on night levels.
class RandomMovedCar : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;

    Ref<GameObject> m_alarmLight;              // editor
    Ref<MoveTrigger> m_moveTrigger;            // editor
    std::vector<Ref<GameObject>> m_nightObjects;  // editor
};
