#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Vector3.h"
#include "platform/physics/PhysicMaterial.h"

class PhysicsWorld;
class Rigidbody;
class btCollisionShape;

// The base of every collider. It belongs to the nearest enabled Rigidbody on its object or
// above it; without one it is static. A trigger reports overlaps instead of colliding.
class Collider : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool value);
    // Offset of the shape from the object's origin, in the object's (scaled) frame.
    Vector3 center() const { return m_center; }
    void SetCenter(const Vector3& value);

    // Null when the collider has no material of its own (the defaults of PhysicMaterial apply).
    const PhysicMaterial* sharedMaterial() const { return m_hasMaterial ? &m_material : nullptr; }
    // A null material removes it.
    void SetSharedMaterial(const PhysicMaterial* material);
    const PhysicMaterial* material() const { return sharedMaterial(); }
    void SetMaterial(const PhysicMaterial* value) { SetSharedMaterial(value); }

    // The body this collider moves with, or null when static.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld;
    friend class RaycastQuery;

    // The Bullet shape for the object's world scale, in the collider's frame (centre removed).
    virtual btCollisionShape* CreateShape(const Vector3& scale) const = 0;
    // A ray in the collider's frame (unit direction): the distance to the first surface it
    // enters within maxDistance and that surface's normal. False when it misses or when it
    // starts inside the shape.
    virtual bool RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                              float& distance, Vector3& normal) const = 0;
    // The shape's size changed: the physics rebuilds it before its next step or query.
    void ShapeChanged();

private:
    bool m_isTrigger = false;
    Vector3 m_center;
    bool m_hasMaterial = false;
    PhysicMaterial m_material;

    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};
