#pragma once
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <memory>
#include <vector>

#include "platform/core/Vector3.h"

// Bullet's convex hull of a collider's corners times its scale, answering its support queries
// (the hull's point furthest along a direction, which GJK and EPA ask for many times per
// contact) from a table by direction instead of a pass over every point. The directions are
// split into the cells of a cube's faces; each cell lists the few corners that can be furthest
// along some direction in it, with every rounding (of the scaled corners and of Bullet's float
// dot products) allowed for. A query reads its cell and takes, of those corners, the one with
// the greatest float dot product (the first of equal ones), as Bullet's pass does: the answer
// is btConvexHullShape's, bit for bit, so a dropped coin rolls as it did, for a fraction of the
// cost. The table belongs to the unscaled corners, so the hulls of one model share it whatever
// scale each collider has (every coin's glow has its own).
//
// The shape has its own type (CUSTOM_POLYHEDRAL_SHAPE_TYPE, still polyhedral) so that Bullet
// asks it through the virtual call instead of its built-in pass; everything else (margin, box,
// collision algorithms) is the hull's.
ATTRIBUTE_ALIGNED16(class) DirectionTableHullShape final : public btConvexHullShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // The hull of each corner times `scale`, in order, with its box worked out.
    DirectionTableHullShape(const std::vector<Vector3>& corners, const Vector3& scale);

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    const char* getName() const override { return "DirectionTableConvexHull"; }

    // Below this many corners one pass over them is as quick.
    static constexpr int kMinPointsForTable = 16;
    static constexpr int kCellsPerEdge = 8;  // of each of the cube's six faces

    struct Table;

private:
    std::shared_ptr<const Table> table_;  // null: the plain pass answers
    btVector3 scale_;
    int corners_ = 0;                     // points added later (addPoint) leave the table aside
};
