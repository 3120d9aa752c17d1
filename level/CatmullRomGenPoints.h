#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Vector3.h"

class ContentCheck;

// The level's way: a Catmull-Rom curve through the children of its scene object, sampled
// once per level into a polyline that the camera rides. Children 0 and n - 1 only shape the
// ends; the curve runs from child 1 to child n - 2.
class CatmullRomGenPoints : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    // Enough points for a curve, and a curve long enough to sample.
    static void CheckContent(const CatmullRomGenPoints& way, ContentCheck& check);

    // Builds m_points, m_div and m_length from the current children.
    void GenWay();
    float GetWayLength() const { return m_length; }
    // The point at that arc length, clamped to the ends; zero (and an error) before GenWay.
    Vector3 GetPosByDist(float distance) const;

    static Vector3 GetCatmullRomPosition(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                                         const Vector3& p3);
    static float CalcLength(const std::vector<Vector3>& points);
    // Fewer than three children: an error; exactly three: laid out on the stage and given
    // guide points at both ends.
    void CheckPoints(Transform* root);
    // Puts the three children on the enclosing stage's start, midpoint and target, once.
    void SetPointsToLevel();

    float m_step = 1.0f;  // spacing of the debug drawing only
    int m_div = 0;
    float m_length = 0.0f;
    std::vector<Vector3> m_points;
    bool isPoinstSet = false;

private:
    // Arc length at the end of each segment of m_points (summed in order, as GetPosByDist
    // measured it by walking the way), so the camera finds its segment without the walk.
    std::vector<float> segmentEnds_;
};
