/*
 * Holds the surface values of a collider and mixes those of two touching ones. Combine picks one
 * mode by Priority, then applies it to both values; the physics world calls it for friction and
 * for bounciness separately.
 */
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>

const EnumNameTable& ReflectEnum(PhysicMaterialCombine) {
    static const EnumNameTable names{{"Average", 0}, {"Multiply", 1}, {"Minimum", 2}, {"Maximum", 3}};
    return names;
}

void PhysicMaterial::Reflect(ClassBuilder& r) {
    r.Field("name", &PhysicMaterial::name);
    r.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    r.Field("staticFriction", &PhysicMaterial::staticFriction);
    r.Field("bounciness", &PhysicMaterial::bounciness);
    r.Field("frictionCombine", &PhysicMaterial::frictionCombine);
    r.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {
// The strength order differs from the enum's numbers, where Multiply is 1 and Minimum 2, so the
// modes can't be compared by value.
int Priority(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    return 0;
}
}  // namespace

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Swapping the two sides gives the same result, since equal priorities mean equal modes.
    // Example: 0.6 with Average against 0.2 with Minimum uses Minimum and gives 0.2.
    const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached by a number outside the enum, which a cast can produce; it is treated as Average.
    return (a + b) * 0.5f;
}
