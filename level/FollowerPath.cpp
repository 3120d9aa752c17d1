/*
 * Lays a trail of positions: Update adds the object's position once it is more than m_step from
 * the newest point.
 */
#include "level/FollowerPath.h"

void MyPathData::Reflect(ClassBuilder& r) { r.Field("m_points", &MyPathData::m_points); }
void RightPathData::Reflect(ClassBuilder& r) { r.Field("m_points", &RightPathData::m_points); }

FollowerPath::FollowerPath() : m_color(Color::green) {}

void FollowerPath::Reflect(ClassBuilder& r) {
    r.Field("m_maxPointAmount", &FollowerPath::m_maxPointAmount);
    r.Field("m_step", &FollowerPath::m_step);
}

void FollowerPath::Update() {
    std::vector<Vector3>& points = m_pathData.m_points;
    const Vector3 pos = transform()->position();
    // Guards back() below, which needs an element; the fresh point is at distance 0, so one point
    // is added.
    if (points.empty()) points.push_back(pos);
    if (Vector3::Distance(pos, points.back()) > m_step) {
        if (static_cast<int>(points.size()) > m_maxPointAmount) points.erase(points.begin());
        points.push_back(pos);
    }
}
