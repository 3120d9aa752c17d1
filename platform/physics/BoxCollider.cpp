/*
 * Turns the box size and the object's scale into half extents, which both the Bullet shape and the
 * raycast use so that they agree on the surface.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeRaycast.h"

void BoxCollider::Reflect(ClassBuilder& r) {
    Collider::Reflect(r);
    r.Field("m_size", &BoxCollider::m_size);
}

void BoxCollider::SetSize(const Vector3& value) {
    m_size = value;
    ShapeChanged();
}

Vector3 BoxCollider::HalfExtents(const Vector3& scale) const {
    // A flat box still needs some thickness for the solver.
    auto half = [](float size, float s) { return std::max(std::fabs(size * s) * 0.5f, 1e-4f); };
    // Size 2 at scale -3 gives 3, since mirroring does not matter to a box; a zero size gives
    // 0.0001.
    return {half(m_size.x, scale.x), half(m_size.y, scale.y), half(m_size.z, scale.z)};
}

btCollisionShape* BoxCollider::CreateShape(const Vector3& scale) const {
    const Vector3 h = HalfExtents(scale);
    // Bullet takes half extents, not full edges. The new shape is not kept here.
    return new btBoxShape(btVector3(h.x, h.y, h.z));
}

bool BoxCollider::RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                               float& distance, Vector3& normal) const {
    return ShapeRaycast::Box(origin, direction, HalfExtents(scale), maxDistance, distance, normal);
}
