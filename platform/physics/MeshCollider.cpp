/*
 * Turns a collider's points into a convex hull for two users: Bullet, which gets a hull shape from
 * CreateShape, and ray queries, which clip the ray against the hull's planes in RaycastShape. Both
 * start from Corners, which picks the set points, else the model's hull, else a unit cube, so they
 * agree on the body's outline. The model's hull and the planes are worked out on demand and kept
 * in mutable members; the planes are tied to one scale and dropped when the points change.
 */
#include "platform/physics/MeshCollider.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/Debug.h"
#include "platform/physics/DirectionTableHullShape.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace {
// Bullet adds the margin outside the points; a centimetre keeps the hull close to them.
constexpr float kHullMargin = 0.01f;
}

void MeshCollider::Reflect(ClassBuilder& r) {
    Collider::Reflect(r);
    r.Field("m_points", &MeshCollider::m_points);
    r.Field("m_convex", &MeshCollider::m_convex);
}

void MeshCollider::SetPoints(const std::vector<Vector3>& value) {
    m_points = value;
    // RaycastShape compares just the scale by itself, so new points at the same scale would go on
    // being tested against the old planes without this.
    planesValid_ = false;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    if (!value)
        Debug::LogWarning("MeshCollider on '" + gameObject()->name + "': only convex hulls are simulated; it stays convex");
    m_convex = value;
}

namespace {
std::vector<Vector3> BoxCorners(const Vector3& min, const Vector3& max) {
    std::vector<Vector3> out;
    // The three low bits of i choose max or min for x, y and z: i = 5 (binary 101) gives (max.x,
    // min.y, max.z).
    for (int i = 0; i < 8; ++i) out.push_back({i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z});
    return out;
}

// Only the corners of the hull: a model's vertices are mostly inside it or repeated per face,
// and Bullet's hull shape tests every point it is given.
std::vector<Vector3> HullCorners(const std::vector<Vector3>& points) {
    if (points.empty()) return {};
    btConvexHullComputer hull;
    // The stride makes Bullet read x, y and z as three floats in a row at the start of each
    // Vector3. The two zeros are the shrink amounts, so the hull keeps its full size.
    hull.compute(&points[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()), 0.0f, 0.0f);
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i) out.push_back({hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()});
    // If Bullet finds no hull, the raw points are still better than an empty list, which Corners
    // would replace with the unit cube.
    return out.empty() ? points : out;
}
}  // namespace

const std::vector<Vector3>& MeshCollider::ModelHull() const {
    if (modelHullFound_) return modelHull_;
    // Set before the search, so an object without a model is not searched again on each call; the
    // empty list is the remembered answer.
    modelHullFound_ = true;
    const auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    const Model* model = renderer ? renderer->model() : nullptr;
    if (!model) return modelHull_;
    if (model->posed()) {
        // Parts that ride bones move with the pose: the room the model keeps for every pose.
        modelHull_ = BoxCorners(model->boundsMin(), model->boundsMax());
        return modelHull_;
    }
    std::vector<Vector3> vertices;
    for (const Model::Part& part : model->parts())
        for (const MeshVertex& v : part.mesh->vertices()) vertices.push_back({v.position[0], v.position[1], v.position[2]});
    modelHull_ = HullCorners(vertices);
    return modelHull_;
}

std::vector<Vector3> MeshCollider::Corners() const {
    if (!m_points.empty()) return m_points;
    std::vector<Vector3> out = ModelHull();
    // Because of this fallback the result is not empty, which RaycastShape relies on when it takes
    // the address of the first point.
    if (out.empty()) out = BoxCorners(Vector3::one * -0.5f, Vector3::one * 0.5f);
    return out;
}

std::vector<Vector3> MeshCollider::ScaledPoints(const Vector3& scale) const {
    std::vector<Vector3> out = Corners();
    for (Vector3& p : out) p = Vector3::Scale(p, scale);
    return out;
}

btCollisionShape* MeshCollider::CreateShape(const Vector3& scale) const {
    // The corners go in unscaled with the scale beside them, because the shape's lookup table
    // belongs to the unscaled corners. The caller owns the returned shape.
    auto* hull = new DirectionTableHullShape(Corners(), scale);
    hull->setMargin(kHullMargin);
    return hull;
}

bool MeshCollider::RaycastShape(const Vector3& origin, const Vector3& direction, const Vector3& scale, float maxDistance,
                                float& distance, Vector3& normal) const {
    if (!planesValid_ || !(planesScale_ == scale)) {
        planes_.clear();
        const std::vector<Vector3> pts = ScaledPoints(scale);
        btConvexHullComputer hull;
        hull.compute(&pts[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(pts.size()), 0.0f, 0.0f);
        btVector3 centre(0, 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i) centre += hull.vertices[i];
        // The mean of the hull's corners lies within it, which makes it a reference for telling
        // the outer side of a face from the inner one.
        if (hull.vertices.size() > 0) centre /= static_cast<btScalar>(hull.vertices.size());
        for (int f = 0; f < hull.faces.size(); ++f) {
            const btConvexHullComputer::Edge* e = &hull.edges[hull.faces[f]];
            const btVector3 a = hull.vertices[e->getSourceVertex()];
            const btVector3 b = hull.vertices[e->getTargetVertex()];
            const btVector3 c = hull.vertices[e->getNextEdgeOfFace()->getTargetVertex()];
            btVector3 n = (b - a).cross(c - b);
            // The first three corners of the face lie nearly on one line and give no usable
            // normal. Two edges of 1 cm at a right angle give 1e-8 here and pass.
            if (n.length2() < 1e-12f) continue;
            n.normalize();
            if (n.dot(centre - a) > 0) n = -n;  // outward, whatever the winding
            // A plane is its outward normal and its distance from the origin along it: a face at x
            // = 0.5 facing +x is stored as (1, 0, 0) and 0.5.
            planes_.push_back({{n.x(), n.y(), n.z()}, n.dot(a)});
        }
        planesScale_ = scale;
        planesValid_ = true;
    }
    return ShapeRaycast::ConvexPlanes(origin, direction, planes_, maxDistance, distance, normal);
}
