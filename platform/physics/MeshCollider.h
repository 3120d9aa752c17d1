#pragma once
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/ShapeRaycast.h"

// The convex hull of a set of points in the object's frame. Without points it is the hull of
// the model the object's MeshRenderer draws (dropped weapons, coins), read once, when the
// collider first needs its shape; an object that draws no model then gets the unit cube of
// the engine's primitive.
class MeshCollider : public Collider {
public:
    static void Reflect(ClassBuilder& r);

    const std::vector<Vector3>& points() const { return m_points; }
    void SetPoints(const std::vector<Vector3>& value);
    // Only convex hulls are simulated; asking for a concave mesh logs a warning.
    bool convex() const { return m_convex; }
    void SetConvex(bool value);

protected:
    btCollisionShape* CreateShape(const Vector3& scale) const override;
    bool RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                      float& distance, Vector3& normal) const override;

private:
    // The hull's points in the object's frame: m_points, else the model's hull, else a unit cube.
    std::vector<Vector3> Corners() const;
    std::vector<Vector3> ScaledPoints(const Vector3& scale) const;
    // The corners of the model's hull in its frame, found on first use; empty without a model.
    const std::vector<Vector3>& ModelHull() const;

    std::vector<Vector3> m_points;
    bool m_convex = true;

    // The hull's planes, rebuilt when the points or the scale change.
    mutable std::vector<ShapeRaycast::Plane> planes_;
    mutable Vector3 planesScale_;
    mutable bool planesValid_ = false;

    mutable bool modelHullFound_ = false;
    mutable std::vector<Vector3> modelHull_;
};
