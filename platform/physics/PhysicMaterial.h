#pragma once
#include <string>

#include "platform/core/ClassInfo.h"

// How two touching colliders mix a surface value. When the two sides ask for different
// modes the stronger one wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };
const EnumNameTable& ReflectEnum(PhysicMaterialCombine);

// The surface of a collider. A collider without one behaves as these defaults.
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;  // Bullet has a single friction: the dynamic one is used
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static void Reflect(ClassBuilder& r);
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};
