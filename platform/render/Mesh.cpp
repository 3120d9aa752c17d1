/*
 * Builds triangle meshes on the CPU out of primitive shapes. Each shape method works out corners
 * and normals in the shape's own space and hands them to AddVertex, which places them with the
 * matrix, grows the bounds and returns an index. AddTriangle then reads the stored positions and
 * normals back to settle the winding, so a triangle's three vertices must be added before it.
 * Shapes append to what is already there, so one mesh can gather many of them with different
 * matrices and paints.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint32_t> g_nextMeshId{1};

// The normal matrix of an affine transform: the cofactors of its 3x3 part, which is the
// inverse transpose up to a positive factor (normals are normalised afterwards anyway).
Vector3 TransformNormal(const Matrix4x4& at, const Vector3& n) {
    // The columns are the images of the three axes, and their cross products are the cofactor
    // columns. No division is involved, so a shape flattened by a zero scale on Y still gets a
    // usable normal along Y, where an inverse would divide by zero.
    const Vector3 c0 = at.GetColumn3(0), c1 = at.GetColumn3(1), c2 = at.GetColumn3(2);
    const Vector3 r0 = Vector3::Cross(c1, c2), r1 = Vector3::Cross(c2, c0), r2 = Vector3::Cross(c0, c1);
    Vector3 out = r0 * n.x + r1 * n.y + r2 * n.z;
    // The cofactors equal the inverse transpose times the determinant, so a mirroring matrix turns
    // the result inside out and the sign must be put back. With scale (-1, 1, 1), r0 is (1, 0, 0)
    // and det is -1: the normal (1, 0, 0) comes out as (-1, 0, 0), which is where that face now
    // looks.
    const float det = Vector3::Dot(c0, r0);
    if (det < 0) out = -out;
    return out.normalized();
}
}  // namespace

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(g_nextMeshId++) {}

uint32_t Mesh::AddVertex(const Matrix4x4& at, const Vector3& position, const Vector3& normal, const Paint& paint) {
    const Vector3 p = at.MultiplyPoint3x4(position);
    const Vector3 n = TransformNormal(at, normal);
    // The first vertex replaces the zero bounds instead of merging with them; otherwise every box
    // would be stretched to include the origin.
    if (vertices_.empty()) {
        boundsMin_ = boundsMax_ = p;
    } else {
        boundsMin_ = Vector3::Min(boundsMin_, p);
        boundsMax_ = Vector3::Max(boundsMax_, p);
    }
    // The fourth colour component carries the tint switch, so the paint colour's own alpha is not
    // stored.
    vertices_.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {paint.color.r, paint.color.g, paint.color.b, paint.tint ? 1.0f : 0.0f}, paint.emissive});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Clockwise from outside: the cross product of the edges points along the normal.
    auto pos = [&](uint32_t i) { return Vector3{vertices_[i].position[0], vertices_[i].position[1], vertices_[i].position[2]}; };
    auto nrm = [&](uint32_t i) { return Vector3{vertices_[i].normal[0], vertices_[i].normal[1], vertices_[i].normal[2]}; };
    // The three normals are summed because on smooth shapes they differ, and the sum gives the
    // side the whole face looks to. A triangle with no area has a zero cross product and keeps its
    // order.
    const Vector3 face = Vector3::Cross(pos(b) - pos(a), pos(c) - pos(a));
    const Vector3 outward = nrm(a) + nrm(b) + nrm(c);
    if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void Mesh::AddBox(const Matrix4x4& at, const Paint& paint) {
    static const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Every face gets four vertices of its own, 24 in all, because a corner shared between faces
    // could hold only one normal and the edges would shade round.
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // With n = (1, 0, 0), u is (0, 1, 0) and v is (0, 0, 1), so the corners run from (0.5,
        // -0.5, -0.5) to (0.5, 0.5, 0.5).
        const Vector3 v = Vector3::Cross(n, u);
        const Vector3 c = n * 0.5f;
        const uint32_t i0 = AddVertex(at, c - u * 0.5f - v * 0.5f, n, paint);
        const uint32_t i1 = AddVertex(at, c + u * 0.5f - v * 0.5f, n, paint);
        const uint32_t i2 = AddVertex(at, c + u * 0.5f + v * 0.5f, n, paint);
        const uint32_t i3 = AddVertex(at, c - u * 0.5f + v * 0.5f, n, paint);
        AddTriangle(i0, i1, i2);
        AddTriangle(i0, i2, i3);
    }
}

void Mesh::AddSphere(const Matrix4x4& at, const Paint& paint, int segments, int rings) {
    // Indices count from the start of the whole mesh, so the grid below must be offset by the
    // vertices of earlier shapes.
    const uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        // The last column repeats the first position to close the seam, so a row holds segments +
        // 1 vertices: 12 segments and 8 rings make 13 * 9 = 117. Both counts must be above zero,
        // as they are divisors.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            AddVertex(at, n * 0.5f, n, paint);
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            const uint32_t b = a + row;
            // At the poles a whole row falls on one point, so half of each cell there would have
            // no area and is left out. With 12 segments and 8 rings that leaves 168 triangles of
            // 192.
            if (r != 0) AddTriangle(a, b, a + 1);
            if (r != rings - 1) AddTriangle(a + 1, b, b + 1);
        }
}

// Makes the open side wall between a circle of radius r0 at y0 and one of radius r1 at y1; the
// callers close the ends.
void Mesh::AddRing(const Matrix4x4& at, const Paint& paint, float y0, float y1, float r0, float r1, int segments, bool smooth) {
    // The normal's upward lean before normalising: 0 for a cylinder, 0.5 for the cone (radius 0.5
    // to 0 over height 1). The floor on the height avoids a division by zero when a capsule has no
    // straight part.
    const float slope = (r0 - r1) / std::max(1e-6f, y1 - y0);
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float tm = 0.5f * (t0 + t1);
        auto normal = [&](float t) { return Vector3{std::cos(t), slope, std::sin(t)}.normalized(); };
        // Smooth walls take the normal at each edge's own angle, so neighbouring segments agree
        // there; flat ones use the middle angle for the whole segment and show facets.
        const Vector3 n0 = smooth ? normal(t0) : normal(tm), n1 = smooth ? normal(t1) : normal(tm);
        const uint32_t a = AddVertex(at, {r0 * std::cos(t0), y0, r0 * std::sin(t0)}, n0, paint);
        const uint32_t b = AddVertex(at, {r0 * std::cos(t1), y0, r0 * std::sin(t1)}, n1, paint);
        const uint32_t c = AddVertex(at, {r1 * std::cos(t1), y1, r1 * std::sin(t1)}, n1, paint);
        const uint32_t d = AddVertex(at, {r1 * std::cos(t0), y1, r1 * std::sin(t0)}, n0, paint);
        // A zero radius (a cone's tip) leaves one triangle of the quad.
        if (r0 > 1e-6f) AddTriangle(a, b, c);
        if (r1 > 1e-6f) AddTriangle(a, c, d);
    }
}

void Mesh::AddCylinder(const Matrix4x4& at, const Paint& paint, int segments) {
    AddRing(at, paint, -1.0f, 1.0f, 0.5f, 0.5f, segments, true);
    // The caps have their own vertices, since the wall's normals point sideways. Here y is both
    // the cap's height and its normal's direction, and the same corner order serves both caps
    // because AddTriangle turns the one that needs it.
    for (float y : {-1.0f, 1.0f}) {
        const Vector3 n{0, y, 0};
        const uint32_t centre = AddVertex(at, {0, y, 0}, n, paint);
        for (int s = 0; s < segments; ++s) {
            const float t0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float t1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            const uint32_t a = AddVertex(at, {0.5f * std::cos(t0), y, 0.5f * std::sin(t0)}, n, paint);
            const uint32_t b = AddVertex(at, {0.5f * std::cos(t1), y, 0.5f * std::sin(t1)}, n, paint);
            AddTriangle(centre, a, b);
        }
    }
}

void Mesh::AddCapsule(const Matrix4x4& at, const Paint& paint, float height, float radius, int segments) {
    // Height includes the round ends: 2 and 0.5 give half = 0.5, with the tips at 1 and -1. A
    // height below the diameter clamps to 0 and leaves a sphere of the given radius, taller than
    // asked.
    const float half = std::max(0.0f, height * 0.5f - radius);
    AddRing(at, paint, -half, half, radius, radius, segments, true);
    // Hemispheres as stacked rings, smooth.
    const int rings = 4;
    for (int side : {-1, 1}) {
        for (int r = 0; r < rings; ++r) {
            // Angles climb from the rim (0) to the pole (a quarter turn) in four steps. At 0 the
            // ring has the full radius at height half, so it meets the wall without a gap.
            const float a0 = 0.5f * kPi * static_cast<float>(r) / rings;
            const float a1 = 0.5f * kPi * static_cast<float>(r + 1) / rings;
            const float y0 = half + radius * std::sin(a0), y1 = half + radius * std::sin(a1);
            const float r0 = radius * std::cos(a0), r1 = radius * std::cos(a1);
            for (int s = 0; s < segments; ++s) {
                const float t0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float t1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
                auto point = [&](float rr, float yy, float t) { return Vector3{rr * std::cos(t), side * yy, rr * std::sin(t)}; };
                auto normal = [&](float a, float t) { return Vector3{std::cos(a) * std::cos(t), side * std::sin(a), std::cos(a) * std::sin(t)}; };
                const uint32_t p0 = AddVertex(at, point(r0, y0, t0), normal(a0, t0), paint);
                const uint32_t p1 = AddVertex(at, point(r0, y0, t1), normal(a0, t1), paint);
                const uint32_t p2 = AddVertex(at, point(r1, y1, t1), normal(a1, t1), paint);
                const uint32_t p3 = AddVertex(at, point(r1, y1, t0), normal(a1, t0), paint);
                AddTriangle(p0, p1, p2);
                // In the last ring p2 and p3 meet at the pole, so the second triangle would have
                // no area.
                if (r + 1 < rings) AddTriangle(p0, p2, p3);
            }
        }
    }
}

void Mesh::AddPlane(const Matrix4x4& at, const Paint& paint) {
    const Vector3 n{0, 1, 0};
    const uint32_t a = AddVertex(at, {-5, 0, -5}, n, paint);
    const uint32_t b = AddVertex(at, {5, 0, -5}, n, paint);
    const uint32_t c = AddVertex(at, {5, 0, 5}, n, paint);
    const uint32_t d = AddVertex(at, {-5, 0, 5}, n, paint);
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void Mesh::AddQuad(const Matrix4x4& at, const Paint& paint) {
    const Vector3 n{0, 0, -1};
    const uint32_t a = AddVertex(at, {-0.5f, -0.5f, 0}, n, paint);
    const uint32_t b = AddVertex(at, {0.5f, -0.5f, 0}, n, paint);
    const uint32_t c = AddVertex(at, {0.5f, 0.5f, 0}, n, paint);
    const uint32_t d = AddVertex(at, {-0.5f, 0.5f, 0}, n, paint);
    // Here the edges' cross product is (0, 0, 1) against a normal of (0, 0, -1), so AddTriangle
    // swaps b and c.
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void Mesh::AddCone(const Matrix4x4& at, const Paint& paint, int segments) {
    // Flat shading gives each segment its own tip vertex and normal, as a single tip normal could
    // not suit all sides.
    AddRing(at, paint, 0.0f, 1.0f, 0.5f, 0.0f, segments, false);
    const Vector3 n{0, -1, 0};
    const uint32_t centre = AddVertex(at, {0, 0, 0}, n, paint);
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const uint32_t a = AddVertex(at, {0.5f * std::cos(t0), 0, 0.5f * std::sin(t0)}, n, paint);
        const uint32_t b = AddVertex(at, {0.5f * std::cos(t1), 0, 0.5f * std::sin(t1)}, n, paint);
        AddTriangle(centre, a, b);
    }
}
