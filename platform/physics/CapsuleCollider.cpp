/*
 * Describes a capsule by radius, total height and axis, and converts these with the object's scale
 * into a radius and half the straight segment. Scaled does that once for both the Bullet shape and
 * the raycast, so the two match.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/physics/ShapeRaycast.h"

void CapsuleCollider::Reflect(ClassBuilder& r) {
    Collider::Reflect(r);
    r.Field("m_radius", &CapsuleCollider::m_radius);
    r.Field("m_height", &CapsuleCollider::m_height);
    r.Field("m_direction", &CapsuleCollider::m_direction);
}

void CapsuleCollider::SetRadius(float value) {
    m_radius = std::max(value, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    m_height = std::max(value, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // A bad axis is logged and the previous one kept, without reporting a shape change.
    if (value < 0 || value > 2) {
        Debug::LogError("CapsuleCollider.direction: " + std::to_string(value) + " is not an axis (0 x, 1 y, 2 z)");
        return;
    }
    m_direction = value;
    ShapeChanged();
}

void CapsuleCollider::Scaled(const Vector3& scale, float& radius, float& halfSegment) const {
    // Reflection is given the field itself, so a value need not have passed the check in
    // SetDirection.
    const int axis = std::clamp(m_direction, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::fabs(scale[i]));
    // The larger cross scale wins, keeping the section round. With radius 0.5, height 2, axis y
    // and scale (1, 3, 2), the radius is 1, the height 6 and halfSegment 2.
    radius = std::max(m_radius * across, 1e-4f);
    const float height = m_height * std::fabs(scale[axis]);
    // Bullet's capsule height is the straight part only.
    halfSegment = std::max(height - 2.0f * radius, 0.0f) * 0.5f;
}

btCollisionShape* CapsuleCollider::CreateShape(const Vector3& scale) const {
    float radius = 0.0f, halfSegment = 0.0f;
    Scaled(scale, radius, halfSegment);
    switch (std::clamp(m_direction, 0, 2)) {
        // Bullet wants the whole straight length, hence the doubling.
        case 0: return new btCapsuleShapeX(radius, 2.0f * halfSegment);
        case 2: return new btCapsuleShapeZ(radius, 2.0f * halfSegment);
        default: return new btCapsuleShape(radius, 2.0f * halfSegment);
    }
}

bool CapsuleCollider::RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                                   float& distance, Vector3& normal) const {
    float radius = 0.0f, halfSegment = 0.0f;
    Scaled(scale, radius, halfSegment);
    return ShapeRaycast::Capsule(origin, direction, std::clamp(m_direction, 0, 2), radius, halfSegment, maxDistance, distance,
                                 normal);
}
