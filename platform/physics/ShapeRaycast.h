#pragma once
#include <vector>

#include "platform/core/Vector3.h"

// Exact ray tests against the collider shapes, in the shape's own frame (centred at the
// origin, unit ray direction). Each returns the distance to the first surface the ray
// enters within maxDistance and its outward normal; a ray that starts inside (or on) the
// shape does not hit it.
class ShapeRaycast {
public:
    struct Plane {
        Vector3 normal;  // outward, unit
        float offset;    // Dot(normal, p) == offset on the plane
    };

    static bool Box(const Vector3& origin, const Vector3& dir, const Vector3& halfExtents, float maxDistance, float& distance,
                    Vector3& normal);
    static bool Sphere(const Vector3& origin, const Vector3& dir, float radius, float maxDistance, float& distance, Vector3& normal);
    // A capsule along `axis` (0 x, 1 y, 2 z) whose spheres' centres are halfSegment from the origin.
    static bool Capsule(const Vector3& origin, const Vector3& dir, int axis, float radius, float halfSegment, float maxDistance,
                        float& distance, Vector3& normal);
    // The intersection of the half-spaces below the planes.
    static bool ConvexPlanes(const Vector3& origin, const Vector3& dir, const std::vector<Plane>& planes, float maxDistance,
                             float& distance, Vector3& normal);
};
