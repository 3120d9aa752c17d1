#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// A swinging object (a hanging sign, a barrier): one local Euler angle follows
// sin(game clock x speed) x angle + m_startAngle every physics step. Without `loop` the swing
// halts at its first extreme, short of the step that reached it.
class QuaternionRotate : public Behaviour {
public:
    enum class directionRotation : int32_t { none = 0, fwdX = 1, fwdY = 2, fwdZ = 3 };

    static void Reflect(ClassBuilder& r);

    void Start() override;
    void FixedUpdate() override;

    directionRotation setDirectionRotation = directionRotation::none;  // editor: the swinging axis
    bool loop = true;       // editor
    int angle = 0;          // editor: amplitude, degrees
    int m_startAngle = 0;   // editor: centre, degrees
    float currentAngle = 0.0f;
    float speed = 0.0f;     // editor: radians of the swing per second
    float startPosX = 0.0f, startPosY = 0.0f, startPosZ = 0.0f;  // the local Euler angles applied
    bool IsWorking = true;  // editor
    bool stop = false;

private:
    // Puts the swing's angle for the current game time into its axis; returns it.
    float Swing();
};

const EnumNameTable& ReflectEnum(QuaternionRotate::directionRotation);
