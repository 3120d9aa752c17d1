/*
 * Swings an object about one local axis, following a sine of the game time. Start takes the other
 * two angles from the current pose, Swing writes the chosen one, and FixedUpdate applies all
 * three. The startPos fields hold Euler angles in degrees, not positions.
 */
#include "objects/QuaternionRotate.h"

#include <cmath>

#include "platform/time/Time.h"

const EnumNameTable& ReflectEnum(QuaternionRotate::directionRotation) {
    static const EnumNameTable names{{"none", 0}, {"fwdX", 1}, {"fwdY", 2}, {"fwdZ", 3}};
    return names;
}

void QuaternionRotate::Reflect(ClassBuilder& r) {
    r.Field("setDirectionRotation", &QuaternionRotate::setDirectionRotation);
    r.Field("loop", &QuaternionRotate::loop);
    r.Field("angle", &QuaternionRotate::angle);
    r.Field("m_startAngle", &QuaternionRotate::m_startAngle);
    r.Field("speed", &QuaternionRotate::speed);
    r.Field("IsWorking", &QuaternionRotate::IsWorking);
}

float QuaternionRotate::Swing() {
    // With angle 30 and m_startAngle 10 the result runs between -20 and 40.
    const float a = std::sin(Time::time() * speed) * currentAngle + static_cast<float>(m_startAngle);
    switch (setDirectionRotation) {
        case directionRotation::fwdX: startPosX = a; break;
        case directionRotation::fwdY: startPosY = a; break;
        case directionRotation::fwdZ: startPosZ = a; break;
        case directionRotation::none: break;
    }
    return a;
}

void QuaternionRotate::Start() {
    stop = false;
    // Must precede Swing, which uses it as the amplitude.
    currentAngle = static_cast<float>(angle);
    const Vector3 e = transform()->localEulerAngles();
    startPosX = e.x;
    startPosY = e.y;
    startPosZ = e.z;
    if (setDirectionRotation == directionRotation::none)
        startPosX = startPosY = startPosZ = 0.0f;
    else
        Swing();
}

void QuaternionRotate::FixedUpdate() {
    if (!IsWorking) return;
    // Read again each step, so a change of angle while running takes effect.
    currentAngle = static_cast<float>(angle);
    if (setDirectionRotation == directionRotation::none) {
        startPosX = startPosY = startPosZ = 0.0f;
        if (!loop) stop = true;
    } else {
        const float a = Swing();
        // Without loop the swing ends within one degree of the amplitude: angle 30 stops at 29 or
        // more either way. The rotation isn't written in that step, so the pose of the step before
        // remains.
        if (!loop && std::fabs(a) >= currentAngle - 1.0f) stop = true;
    }
    if (!stop) transform()->SetLocalRotation(Quaternion::Euler(startPosX, startPosY, startPosZ));
}
