#pragma once
#include "platform/core/Behaviour.h"

// Turns its object around the vertical axis: the start scene's sign that frames run.
class Spinner : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    void Update() override;

    float m_degreesPerSecond = 90.0f;
};
