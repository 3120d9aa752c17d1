/*
 * Turns the children of a scene object into a sampled curve and looks up points on it by distance
 * travelled. GenWay must run first: it completes a three-point way through CheckPoints, samples
 * each segment into m_points and sums the arc lengths. GetPosByDist then only reads those results,
 * so moving a child has no effect until GenWay runs again. CheckContent tests the same conditions
 * on the content without changing it.
 */
#include "level/CatmullRomGenPoints.h"

#include <algorithm>

#include "level/LevelPart.h"
#include "level/Target.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"

void CatmullRomGenPoints::Reflect(ClassBuilder& r) {
    r.Field("m_step", &CatmullRomGenPoints::m_step);
    r.Field("isPoinstSet", &CatmullRomGenPoints::isPoinstSet);
    r.Check(&CatmullRomGenPoints::CheckContent);
}

void CatmullRomGenPoints::CheckContent(const CatmullRomGenPoints& way, ContentCheck& check) {
    const Transform* root = way.transform();
    const int n = root->childCount();
    if (n < 3) {
        check.Fail({}, "a way needs at least three points (children), not " + std::to_string(n));
        return;
    }
    // Three points are not measured here, because SetPointsToLevel moves them onto the stage
    // before the curve is sampled. What counts is that the nearest LevelPart above has both ends
    // to offer.
    if (n == 3) {
        if (way.isPoinstSet) return;
        // Laid on its stage at the start (see SetPointsToLevel).
        const LevelPart* part = nullptr;
        for (const Transform* p = root->parent(); p && !part; p = p->parent()) part = p->gameObject()->GetComponent<LevelPart>();
        if (!part || !part->m_ballPoint || !part->m_target)
            check.Fail({}, "a way of three points is laid on its stage: it must be inside a LevelPart with a start point and a target");
        return;
    }
    float sum = 0.0f;
    // Starts with the leg from child 1 to child 2 and runs to the last child. GenWay takes the
    // same sum, so the two must change together.
    for (int i = 2; i < n; ++i) sum += Vector3::Distance(root->GetChild(i - 1)->position(), root->GetChild(i)->position());
    // GenWay samples once per two units; a shorter way gives no samples at all.
    if (sum < 2.0f)
        check.Fail({}, "the way's points span " + std::to_string(sum) + " units; at least 2 are needed to lay a way");
}

void CatmullRomGenPoints::GenWay() {
    Transform* root = transform();
    // Must come before the children are counted, since it can turn three children into five. A
    // later GenWay then finds five and adds no more guide points.
    CheckPoints(root);
    m_points.clear();
    segmentEnds_.clear();
    m_div = 0;
    m_length = 0.0f;
    const int n = root->childCount();
    if (n < 3) return;  // CheckPoints has said so

    float sum = 0.0f;
    for (int i = 2; i < n; ++i) sum += Vector3::Distance(root->GetChild(i - 1)->position(), root->GetChild(i)->position());
    // One sample per two units of the whole control polygon, the same count in every segment.
    m_div = static_cast<int>(sum * 0.5f);
    if (m_div == 0) {
        // Every sample parameter would divide by zero: no way rather than a way of NaNs.
        Debug::LogError("Way too short: " + gameObject()->name);
        return;
    }
    // Each pass draws the curve between children a and a + 1, with the neighbours on either side
    // shaping it. Four children give one segment, five give two.
    for (int a = 1; a <= n - 3; ++a) {
        const Vector3 p0 = root->GetChild(a - 1)->position();
        const Vector3 p1 = root->GetChild(a)->position();
        const Vector3 p2 = root->GetChild(a + 1)->position();
        const Vector3 p3 = root->GetChild(a + 2)->position();
        // Later segments skip i = 0: it is the previous segment's last point.
        for (int i = a == 1 ? 0 : 1; i <= m_div; ++i)
            m_points.push_back(GetCatmullRomPosition(static_cast<float>(i) / static_cast<float>(m_div), p0, p1, p2, p3));
    }
    m_length = CalcLength(m_points);
    float end = 0.0f;
    // Entry k is the arc length at m_points[k + 1], so there is one entry fewer than there are
    // points. The entries never decrease, which the binary search in GetPosByDist relies on.
    for (size_t i = 1; i < m_points.size(); ++i) segmentEnds_.push_back(end += Vector3::Distance(m_points[i - 1], m_points[i]));
}

Vector3 CatmullRomGenPoints::GetPosByDist(float distance) const {
    if (m_points.empty()) {
        Debug::LogError("Way not calculated");
        return Vector3::zero;
    }
    // With a single point segmentEnds_ has no entries, and the back() below needs one.
    if (m_points.size() < 2) return Vector3::zero;
    // The first segment whose end reaches the distance; past the end (or no number), the last.
    size_t i = segmentEnds_.size();
    // Here i is the index of the segment's end point. With ends at 1 and 3, a distance of 2 finds
    // the second entry, so i is 2, start is 1 and the blend is (2 - 1) / 2 = 0.5.
    if (distance <= segmentEnds_.back())
        i = static_cast<size_t>(std::lower_bound(segmentEnds_.begin(), segmentEnds_.end(), distance) - segmentEnds_.begin()) + 1;
    const float start = i > 1 ? segmentEnds_[i - 2] : 0.0f;
    return Vector3::Lerp(m_points[i - 1], m_points[i], (distance - start) / Vector3::Distance(m_points[i - 1], m_points[i]));
}

Vector3 CatmullRomGenPoints::GetCatmullRomPosition(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                                   const Vector3& p3) {
    // At t = 0 the sum reduces to p1 and at t = 1 to p2, so neighbouring segments meet exactly at
    // the shared child.
    const Vector3 a = 2.0f * p1;
    const Vector3 b = p2 - p0;
    const Vector3 c = 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3;
    const Vector3 d = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    return 0.5f * (a + (b * t) + (c * t * t) + (d * t * t * t));
}

float CatmullRomGenPoints::CalcLength(const std::vector<Vector3>& points) {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += Vector3::Distance(points[i - 1], points[i]);
    return length;
}

void CatmullRomGenPoints::CheckPoints(Transform* root) {
    const int n = root->childCount();
    if (n <= 2) Debug::LogError("NEED MORE POINTS");
    if (n != 3) return;
    SetPointsToLevel();
    // All three positions are read before any guide point is added, because the new first sibling
    // shifts the child indices. They are read after SetPointsToLevel, which may have moved them.
    const Vector3 s = root->GetChild(0)->position();
    const Vector3 m = root->GetChild(1)->position();
    const Vector3 t = root->GetChild(2)->position();
    GameObject* first = GameObject::Create("Guide Point", gameObject()->scene());
    first->transform()->SetParent(root);
    first->transform()->SetAsFirstSibling();
    // Each guide continues the end leg outwards by half its length: points at 0, 10 and 20 get
    // guides at -5 and 25. The curve thus starts at the first original point and ends at the last.
    first->transform()->SetPosition(s + (s - m) / 2.0f);
    GameObject* last = GameObject::Create("Guide Point", gameObject()->scene());
    last->transform()->SetParent(root);
    last->transform()->SetAsLastSibling();
    last->transform()->SetPosition(t + (t - m) / 2.0f);
}

void CatmullRomGenPoints::SetPointsToLevel() {
    // The flag is also a reflected field, so a way whose content has it set keeps its own three
    // points.
    if (isPoinstSet) return;
    // The enclosing stage, even while hidden: its start point and target define the way.
    LevelPart* part = nullptr;
    for (Transform* p = transform()->parent(); p && !part; p = p->parent()) part = p->gameObject()->GetComponent<LevelPart>();
    if (!part || !part->m_ballPoint || !part->m_target) {
        Debug::LogError("A three-point way needs a stage with a start point and a target: " + gameObject()->name);
        return;
    }
    // Set only once a usable stage is found, so a failed attempt can be repeated.
    isPoinstSet = true;
    const Vector3 s = part->m_ballPoint->position();
    const Vector3 t = part->m_target->transform()->position();
    Transform* root = transform();
    root->GetChild(0)->SetPosition(s);
    root->GetChild(1)->SetPosition((s + t) / 2.0f);
    root->GetChild(2)->SetPosition(t);
}
