#include "platform/physics/DirectionTableHullShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kCells = DirectionTableHullShape::kCellsPerEdge;
constexpr double kUnit = 0x1p-24;  // float's unit roundoff
// Relative error of a float dot product of three terms, ((x*vx + y*vy) + z*vz): at most
// gamma(3) = 3u / (1 - 3u) of the sum of the terms' sizes.
constexpr double kFloatDotError = 3.0 * kUnit / (1.0 - 3.0 * kUnit);
// Shapes and queries outside these go to the plain pass. Corners, scales and directions of at
// most kLargest keep every dot product far above Bullet's starting value of -1e18. A scale of
// at least kSmallestScale (or 0) and a direction whose image in the unscaled frame is at least
// kShortestImage long bound what rounding below float's normal range can add (products of a
// few 2^-150 each) to kTinyError of the image's length.
constexpr double kLargest = 1e4, kSmallestScale = 1e-8, kShortestImage = 1e-20, kTinyError = 1e-22;

// The dot product exactly as btVector3::maxDot forms it.
inline float FloatDot(const btVector3& p, const btVector3& w) {
    const float a = p.x() * w.x();
    const float b = p.y() * w.y();
    const float c = p.z() * w.z();
    return (a + b) + c;
}

bool SmallEnough(double v) { return std::fabs(v) <= kLargest; }  // false for NaN too

// The unit direction of the point (a, b) of a face: `axis` is the face's axis, `sign` its side.
void FacePoint(int axis, int sign, double a, double b, double out[3]) {
    out[axis] = sign ? -1.0 : 1.0;
    out[(axis + 1) % 3] = a;
    out[(axis + 2) % 3] = b;
    const double length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    for (int k = 0; k < 3; ++k) out[k] /= length;
}

// Which face and cell a direction falls in. A direction on (or a rounding away from) a
// border may land in either cell: each cell's list allows for directions a little outside.
int CellOf(float x, float y, float z) {
    const float v[3] = {x, y, z};
    const float a[3] = {std::fabs(x), std::fabs(y), std::fabs(z)};
    const int axis = a[1] > a[0] ? (a[2] > a[1] ? 2 : 1) : (a[2] > a[0] ? 2 : 0);
    const int sign = v[axis] < 0.0f ? 1 : 0;
    static constexpr int kNext[3] = {1, 2, 0}, kLast[3] = {2, 0, 1};
    const float scale = 0.5f * kCells / a[axis];
    auto cell = [scale](float t) { return std::clamp(static_cast<int>(t * scale + 0.5f * kCells), 0, kCells - 1); };
    return ((axis * 2 + sign) * kCells + cell(v[kNext[axis]])) * kCells + cell(v[kLast[axis]]);
}

}  // namespace

// For each cell, the unscaled corners that can be the answer along a direction whose image
// in the unscaled frame (the direction times the scale) falls in the cell.
struct DirectionTableHullShape::Table {
    std::vector<Vector3> corners;     // what it was made for
    std::vector<int32_t> cellStart;   // cell c lists candidates[cellStart[c], cellStart[c + 1])
    std::vector<int32_t> candidates;  // corner indices, ascending within a cell

    explicit Table(const std::vector<Vector3>& from) : corners(from) {
        double reach = 0.0, radius = 0.0;
        for (int k = 0; k < 3; ++k) {
            double largest = 0.0;
            for (const Vector3& c : corners) largest = std::max(largest, std::fabs(static_cast<double>(c[k])));
            reach += largest;
        }
        for (const Vector3& c : corners) radius = std::max(radius, std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z));
        // Along a unit direction of the unscaled frame, a corner can be the float answer only
        // if its exact dot product comes within this of the best one: twice what rounding the
        // scaled corners and Bullet's dot products can move one by, at most
        // (gamma(3) (1 + 2^-24) + 2^-24) times the sum of the largest |x|, |y| and |z|.
        const double allowed =
            2.0 * (kFloatDotError * (1.0 + kUnit) + kUnit) * reach * (1.0 + 1e-6) + 1e-9 * radius + 2.0 * kTinyError;
        // Every unit direction of a cell lies within this distance of the cell's centre: the
        // map from a face point to its unit direction shrinks distances, and the cell's half
        // diagonal is sqrt(2) / kCells; the rest is for directions a query's float rounding
        // puts in this cell from just outside it.
        const double spread = std::sqrt(2.0) / kCells + 1e-5;
        cellStart.reserve(6 * kCells * kCells + 1);
        for (int face = 0; face < 6; ++face)
            for (int i = 0; i < kCells; ++i)
                for (int j = 0; j < kCells; ++j) {
                    double centre[3];
                    FacePoint(face / 2, face % 2, -1.0 + (2.0 * i + 1.0) / kCells, -1.0 + (2.0 * j + 1.0) / kCells, centre);
                    auto along = [&centre](const Vector3& c) { return centre[0] * c.x + centre[1] * c.y + centre[2] * c.z; };
                    size_t top = 0;
                    for (size_t q = 1; q < corners.size(); ++q)
                        if (along(corners[q]) > along(corners[top])) top = q;
                    // Along u = centre + e, |e| <= spread: u.(p - top) <= centre.(p - top) + spread |p - top|.
                    cellStart.push_back(static_cast<int32_t>(candidates.size()));
                    for (size_t p = 0; p < corners.size(); ++p) {
                        const double d[3] = {double(corners[p].x) - corners[top].x, double(corners[p].y) - corners[top].y,
                                             double(corners[p].z) - corners[top].z};
                        const double gap = centre[0] * d[0] + centre[1] * d[1] + centre[2] * d[2];
                        if (gap + spread * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) >= -allowed)
                            candidates.push_back(static_cast<int32_t>(p));
                    }
                }
        cellStart.push_back(static_cast<int32_t>(candidates.size()));
    }
};

namespace {

// Tables by their corners: the hulls of a run are few (a model's hull, a content's points),
// but shapes come and go, so tables outlive them; past kKeptTables, one no shape uses any
// more is let go for each new one.
constexpr size_t kKeptTables = 64;

std::shared_ptr<const DirectionTableHullShape::Table> TableFor(const std::vector<Vector3>& corners) {
    struct Kept {
        uint64_t key;
        std::shared_ptr<const DirectionTableHullShape::Table> table;
    };
    static std::vector<Kept> kept;
    uint64_t key = corners.size();
    for (const Vector3& c : corners)
        for (int k = 0; k < 3; ++k) {
            uint32_t bits;
            const float v = c[k];
            std::memcpy(&bits, &v, sizeof bits);
            key = (key ^ bits) * 1099511628211ull;
        }
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (const Kept& k : kept)
        if (k.key == key && k.table->corners.size() == corners.size() &&
            std::equal(corners.begin(), corners.end(), k.table->corners.begin(), same))
            return k.table;
    if (kept.size() >= kKeptTables) {
        auto unused = std::find_if(kept.begin(), kept.end(), [](const Kept& k) { return k.table.use_count() == 1; });
        if (unused != kept.end()) kept.erase(unused);
    }
    kept.push_back({key, std::make_shared<const DirectionTableHullShape::Table>(corners)});
    return kept.back().table;
}

}  // namespace

DirectionTableHullShape::DirectionTableHullShape(const std::vector<Vector3>& corners, const Vector3& scale)
    : scale_(scale.x, scale.y, scale.z), corners_(static_cast<int>(corners.size())) {
    m_shapeType = CUSTOM_POLYHEDRAL_SHAPE_TYPE;
    for (const Vector3& c : corners) {
        const Vector3 p = Vector3::Scale(c, scale);
        addPoint(btVector3(p.x, p.y, p.z), false);
    }
    recalcLocalAabb();
    auto scaleFits = [](float s) { return s == 0.0f || (std::fabs(s) >= kSmallestScale && SmallEnough(s)); };
    bool tabled = corners_ >= kMinPointsForTable && scaleFits(scale.x) && scaleFits(scale.y) && scaleFits(scale.z);
    for (const Vector3& c : corners)
        for (int k = 0; k < 3 && tabled; ++k) tabled = SmallEnough(c[k]);
    if (tabled) table_ = TableFor(corners);
}

btVector3 DirectionTableHullShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    // The direction Bullet's pass takes its dot products with, and its image in the unscaled frame.
    const btVector3 w = direction * m_localScaling;
    const double x = double(w.x()) * scale_.x(), y = double(w.y()) * scale_.y(), z = double(w.z()) * scale_.z();
    const double lengthSquared = x * x + y * y + z * z;
    const bool tabled = table_ && m_unscaledPoints.size() == corners_ && SmallEnough(w.x()) && SmallEnough(w.y()) &&
                        SmallEnough(w.z()) && lengthSquared >= kShortestImage * kShortestImage;
    if (!tabled) return btConvexHullShape::localGetSupportingVertexWithoutMargin(direction);
    const size_t cell = static_cast<size_t>(CellOf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    const int32_t* candidate = table_->candidates.data() + table_->cellStart[cell];
    const int32_t* end = table_->candidates.data() + table_->cellStart[cell + 1];
    int32_t best = *candidate;
    float bestDot = FloatDot(m_unscaledPoints[best], w);
    // Ascending indices: the first of equal dot products stays, as in Bullet's pass.
    for (++candidate; candidate != end; ++candidate) {
        const float d = FloatDot(m_unscaledPoints[*candidate], w);
        if (d > bestDot) {
            bestDot = d;
            best = *candidate;
        }
    }
    return m_unscaledPoints[best] * m_localScaling;
}
