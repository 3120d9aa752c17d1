/*
 * Finds where a ray first enters a solid by solving for the distance t along it. The box and the
 * convex solid clip the ray against their faces, keeping the latest entry and the earliest exit;
 * the sphere and the capsule solve quadratics and share SphereEntry. The public tests write
 * distance and normal only just before returning true, so after a miss the caller's values are
 * unchanged. Because t is used as a distance, dir must have unit length.
 */
#include "platform/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearer root of |origin + t dir - centre|^2 = r^2 when origin is outside; false when missed.
bool SphereEntry(const Vector3& origin, const Vector3& dir, const Vector3& centre, float radius, float& t) {
    const Vector3 m = origin - centre;
    const float b = Vector3::Dot(m, dir);
    const float c = Vector3::Dot(m, m) - radius * radius;
    if (c > 0.0f && b > 0.0f) return false;  // outside and pointing away
    // A unit dir makes the leading coefficient 1, and b is half the usual linear term, so the
    // factors 4 and 2 drop out. From (0,0,-5) along +Z at radius 1: b = -5, c = 24, disc = 1, t =
    // 5 - 1 = 4.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

}  // namespace

bool ShapeRaycast::Box(const Vector3& origin, const Vector3& dir, const Vector3& h, float maxDistance, float& distance,
                       Vector3& normal) {
    // Starting below zero lets a box behind the origin record its negative entry, which the test
    // after the loop rejects.
    float tNear = -INFINITY;
    float tFar = INFINITY;
    int nearAxis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = origin[i];
        const float d = dir[i];
        if (o < -h[i] || o > h[i]) inside = false;
        // A ray parallel to this pair of faces never crosses them, and dividing by d would give
        // infinities or NaN. It either stays between them or misses.
        if (d == 0.0f) {
            if (o < -h[i] || o > h[i]) return false;
            continue;
        }
        float t0 = (-h[i] - o) / d;
        float t1 = (h[i] - o) / d;
        // A negative d meets the +h face first. With h = 1, o = 3 and d = -1, the values 4 and 2
        // become entry 2 and exit 4.
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) {
            tNear = t0;
            nearAxis = i;
        }
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    if (inside || nearAxis < 0 || tNear < 0.0f || tNear > maxDistance) return false;
    distance = tNear;
    normal = Vector3::zero;
    // The entered face looks back against the ray, so its normal has the opposite sign to dir on
    // that axis.
    normal[nearAxis] = dir[nearAxis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

bool ShapeRaycast::Sphere(const Vector3& origin, const Vector3& dir, float radius, float maxDistance, float& distance,
                          Vector3& normal) {
    if (origin.sqrMagnitude() <= radius * radius) return false;
    float t = 0.0f;
    if (!SphereEntry(origin, dir, Vector3::zero, radius, t) || t > maxDistance) return false;
    distance = t;
    normal = (origin + dir * t) / radius;
    return true;
}

bool ShapeRaycast::Capsule(const Vector3& origin, const Vector3& dir, int axis, float radius, float halfSegment,
                           float maxDistance, float& distance, Vector3& normal) {
    // Inside when the origin is within radius of the core segment.
    Vector3 closest;
    // Only this component is set; the others must start at zero for the point to lie on the axis.
    closest[axis] = std::clamp(origin[axis], -halfSegment, halfSegment);
    if ((origin - closest).sqrMagnitude() <= radius * radius) return false;

    float best = INFINITY;
    Vector3 bestNormal;
    // The cylinder: the radial parts of origin and direction.
    Vector3 o = origin, d = dir;
    o[axis] = 0.0f;
    d[axis] = 0.0f;
    const float a = d.sqrMagnitude();
    // A ray almost parallel to the axis cannot be divided by a; it can enter only through the end
    // spheres.
    if (a > 1e-12f) {
        const float b = Vector3::Dot(o, d);
        const float c = o.sqrMagnitude() - radius * radius;
        const float disc = b * b - a * c;
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            const float along = origin[axis] + dir[axis] * t;
            // Beyond the segment the infinite cylinder is not part of the capsule, so that root is
            // dropped and the end spheres decide.
            if (t >= 0.0f && along >= -halfSegment && along <= halfSegment) {
                best = t;
                bestNormal = (o + d * t) / radius;
            }
        }
    }
    // The two end spheres.
    for (float side : {-halfSegment, halfSegment}) {
        Vector3 centre;
        centre[axis] = side;
        float t = 0.0f;
        // The capsule is the union of its parts, so the smallest entry is where the ray meets its
        // surface.
        if (SphereEntry(origin, dir, centre, radius, t) && t < best) {
            best = t;
            bestNormal = (origin + dir * t - centre) / radius;
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

bool ShapeRaycast::ConvexPlanes(const Vector3& origin, const Vector3& dir, const std::vector<Plane>& planes,
                                float maxDistance, float& distance, Vector3& normal) {
    if (planes.empty()) return false;
    float tEnter = 0.0f;
    float tExit = INFINITY;
    bool inside = true;
    Vector3 enterNormal;
    for (const Plane& p : planes) {
        const float gap = p.offset - Vector3::Dot(p.normal, origin);  // > 0: origin on the inner side
        const float rate = Vector3::Dot(p.normal, dir);
        if (gap < 0.0f) inside = false;
        if (rate == 0.0f) {
            if (gap < 0.0f) return false;
            continue;
        }
        // For normal +X, offset 1, origin x = 3 and dir -X: gap = -2, rate = -1, so the plane is
        // crossed inwards at t = 2.
        const float t = gap / rate;
        if (rate < 0.0f) {  // crossing this plane inwards
            if (t > tEnter) {
                tEnter = t;
                enterNormal = p.normal;
            }
        } else {
            tExit = std::min(tExit, t);
        }
        // The ray leaves one half-space before it has entered another, so no point of it is inside
        // them all.
        if (tEnter > tExit) return false;
    }
    if (inside || enterNormal.sqrMagnitude() == 0.0f || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = enterNormal;
    return true;
}
