#include "objects/Parabola3D.h"

#include <algorithm>
#include <cmath>

namespace {
// Markers are placed by hand in metres; closer than this they count as one point.
constexpr float kMinSpan = 1e-3f;
// Middle points within this horizontal distance of both ends make a vertical arc.
constexpr float kTooCloseHorizontal = 0.1f;

float HorizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

Parabola3D::Parabola2D::Parabola2D(Vector2 A, Vector2 B, Vector2 C) {
    // Doubles: the shifted case below divides by products of differences of 1e-5.
    double x1 = A.x, x2 = B.x, x3 = C.x;
    const double y1 = A.y, y2 = B.y, y3 = C.y;
    double d = (x3 - x2) * (x1 - x2) * (x1 - x3);
    if (d == 0.0) {
        x1 += 1e-5;
        x2 += 2e-5;
        x3 += 3e-5;
        d = (x3 - x2) * (x1 - x2) * (x1 - x3);
    }
    if (d != 0.0) {
        a_ = static_cast<float>((x3 * (y1 - y2) + x2 * (y3 - y1) + x1 * (y2 - y3)) / d);
        b_ = static_cast<float>((x3 * x3 * (y2 - y1) + x2 * x2 * (y1 - y3) + x1 * x1 * (y3 - y2)) / d);
        c_ = static_cast<float>(-(x2 * x3 * (x2 - x3) * y1 + x3 * x1 * (x3 - x1) * y2 + x1 * x2 * (x1 - x2) * y3) / d);
    }
    const float apexX = a_ != 0.0f ? -b_ / (2.0f * a_) : static_cast<float>(x1);
    e_ = Vector2(apexX, ValueAt(apexX));
    length_ = static_cast<float>(std::hypot(x3 - x1, y3 - y1));
}

Parabola3D::Parabola3D(const Vector3& A_, const Vector3& B_, const Vector3& C_) { Set(A_, B_, C_); }

void Parabola3D::Set(const Vector3& A_, const Vector3& B_, const Vector3& C_) {
    A = A_;
    B = B_;
    C = C_;
    tooClose = HorizontalDistance(A, B) < kTooCloseHorizontal && HorizontalDistance(B, C) < kTooCloseHorizontal;
    length_ = Vector3::Distance(A, B) + Vector3::Distance(B, C);
    parabola2D = Parabola2D();
    h = Vector3::zero;

    const float chord = Vector3::Distance(A, C);
    straight_ = tooClose || chord < kMinSpan;
    if (straight_) return;
    const Vector3 along = (C - A) / chord;
    const Vector3 P = A + along * Vector3::Dot(B - A, along);  // B's foot on the chord
    const float foot = Vector3::Distance(A, P);
    // B straight over an end: the plane points share an x and no parabola passes through them.
    if (foot < kMinSpan || std::fabs(foot - chord) < kMinSpan) {
        straight_ = true;
        return;
    }
    parabola2D = Parabola2D(Vector2(0.0f, 0.0f), Vector2(foot, Vector3::Distance(B, P)), Vector2(chord, 0.0f));
    h = (B - P).normalized() * parabola2D.E().y;
}

Vector3 Parabola3D::GetPositionAtLength(float length) const {
    if (!(length_ > 0.0f)) return A;
    const float t = std::clamp(length / length_, 0.0f, 1.0f);
    if (straight_) {
        const float first = Vector3::Distance(A, B);
        const float s = t * length_;
        if (s <= first) return first > 0.0f ? Vector3::Lerp(A, B, s / first) : B;
        const float second = length_ - first;
        return second > 0.0f ? Vector3::Lerp(B, C, (s - first) / second) : C;
    }
    const Vector3 base = A * (1.0f - t) + C * t;
    const float u = t * Vector3::Distance(A, C);
    return base + h.normalized() * parabola2D.ValueAt(u);
}
