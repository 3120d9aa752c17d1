#pragma once
#include "platform/physics/Collider.h"

// A capsule along one axis of the object (Y by default). `height` is the whole height, caps
// included; a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    static void Reflect(ClassBuilder& r);

    float radius() const { return m_radius; }
    void SetRadius(float value);
    float height() const { return m_height; }
    void SetHeight(float value);
    int direction() const { return m_direction; }  // 0 x, 1 y, 2 z
    void SetDirection(int value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale) const override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                      float& distance, Vector3& normal) const override;

private:
    // Radius and half the length of the straight part, both scaled.
    void Scaled(const Vector3& scale, float& radius, float& halfSegment) const;

    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};
