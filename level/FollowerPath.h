#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

struct MyPathData {
    std::vector<Vector3> m_points;
    static void Reflect(ClassBuilder& r);
};

struct RightPathData {
    std::vector<Vector3> m_points;
    static void Reflect(ClassBuilder& r);
};

// Records where a crowd member walked, oldest point first, for debug drawing only.
class FollowerPath : public Behaviour {
public:
    FollowerPath();
    static void Reflect(ClassBuilder& r);

    void Update() override;

    MyPathData m_pathData;
    RightPathData m_rightPathData;  // not filled during play
    int m_maxPointAmount = 30;      // so at most 31 points are kept
    float m_step = 0.1f;            // minimum spacing of trail points
    Color m_color;
};
