/*
 * Declares a box collider that supplies the shape and raycast hooks of Collider from a single
 * stored size.
 */
#pragma once
#include "platform/physics/Collider.h"

// A box of `size` (scaled by the object), centred on `center`.
class BoxCollider : public Collider {
public:
    static void Reflect(ClassBuilder& r);

    Vector3 size() const { return m_size; }
    void SetSize(const Vector3& value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale) const override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                      float& distance, Vector3& normal) const override;

private:
    Vector3 HalfExtents(const Vector3& scale) const;

    // Full edge lengths before scaling. Negative values are stored as given; HalfExtents takes the
    // absolute value.
    Vector3 m_size{1.0f, 1.0f, 1.0f};
};
