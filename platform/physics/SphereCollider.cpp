/*
 * Reduces the stored radius and the object's scale to one radius and gives it to both the Bullet
 * shape and the ray test, so the two describe the same sphere.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeRaycast.h"

void SphereCollider::Reflect(ClassBuilder& r) {
    Collider::Reflect(r);
    r.Field("m_radius", &SphereCollider::m_radius);
}

void SphereCollider::SetRadius(float value) {
    m_radius = std::max(value, 0.0f);
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const Vector3& scale) const {
    // Absolute values let a mirrored axis count: radius 0.5 at scale (1, -3, 2) gives 1.5.
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(m_radius * s, 1e-4f);
}

btCollisionShape* SphereCollider::CreateShape(const Vector3& scale) const { return new btSphereShape(ScaledRadius(scale)); }

bool SphereCollider::RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                                  float& distance, Vector3& normal) const {
    return ShapeRaycast::Sphere(origin, direction, ScaledRadius(scale), maxDistance, distance, normal);
}
