/*
 * Extends Collider with a radius and overrides its two shape hooks, one creating the physics shape
 * and one testing rays, both of which take the scale as an argument.
 */
#pragma once
#include "platform/physics/Collider.h"

// A sphere; the object's largest scale axis scales the radius.
class SphereCollider : public Collider {
public:
    static void Reflect(ClassBuilder& r);

    float radius() const { return m_radius; }
    void SetRadius(float value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale) const override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                      float& distance, Vector3& normal) const override;

private:
    float ScaledRadius(const Vector3& scale) const;

    float m_radius = 0.5f;
};
