#pragma once
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

// One arc of a flight path: from A over the middle point B to C. The arc is the chord A-C
// lifted along the direction of B by a plane parabola through B's foot on the chord, so it
// starts at A, ends at C and bulges toward B; B on the chord gives the straight segment.
class Parabola3D {
public:
    // The curve y = a x^2 + b x + c through three plane points.
    class Parabola2D {
    public:
        Parabola2D() = default;
        Parabola2D(Vector2 A, Vector2 B, Vector2 C);

        float a() const { return a_; }
        float b() const { return b_; }
        float c() const { return c_; }
        Vector2 E() const { return e_; }              // the apex; (first x, 0) for a flat line
        float Length() const { return length_; }      // first to third point
        float ValueAt(float x) const { return (a_ * x + b_) * x + c_; }

    private:
        float a_ = 0.0f;
        float b_ = 0.0f;
        float c_ = 0.0f;
        Vector2 e_;
        float length_ = 0.0f;
    };

    Parabola3D() = default;
    Parabola3D(const Vector3& A, const Vector3& B, const Vector3& C);

    void Set(const Vector3& A, const Vector3& B, const Vector3& C);
    // The point `length` along the arc, for 0..Length() (clamped). The measure is |AB| + |BC|,
    // not the true arc length.
    Vector3 GetPositionAtLength(float length) const;
    float Length() const { return length_; }
    // No parabola can be laid through the points (they coincide, stand straight over one
    // another, or B stands straight over an end of the chord): the arc runs the straight
    // lines A-B-C instead, so it still ends at C and never yields a non-finite point.
    bool IsStraightLines() const { return straight_; }

    Vector3 A;
    Vector3 B;
    Vector3 C;
    Parabola2D parabola2D;
    Vector3 h;              // the bulge: toward B, as long as the apex is high
    bool tooClose = false;  // A, B and C stand (almost) straight over one another

private:
    float length_ = 0.0f;
    bool straight_ = false;
};
