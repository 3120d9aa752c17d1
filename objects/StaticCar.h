#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// A parked car whose alarm light goes on, and stays on, once something bumps into it.
class StaticCar : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    Ref<GameObject> m_alarmLight;  // editor

private:
    static void CheckContent(const StaticCar& self, ContentCheck& check);
};
