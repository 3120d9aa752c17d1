#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/tween/Tween.h"

class Transform;

// One property animated from the value it has when the tween first runs (after its delay)
// to an end value. Made through Tweens, which also hands it to the TweenManager.
class Tweener final : public Tween {
public:
    enum class Property {
        Position,            // world position
        LocalPosition,
        LocalPositionAxis,   // one local axis; the others stay free for other code
        LocalScale,
        LocalScaleAxis,
        Rotation,            // world rotation, shortest path
        LocalRotation,
        ShakeLocalRotation,  // random offsets around the start, back to it at the end
        Float,               // a value pushed through a setter
    };

    // Position, LocalPosition or LocalScale.
    static std::shared_ptr<Tweener> ForVector(Property property, Transform* transform, const Vector3& to,
                                              float duration);
    // LocalPositionAxis or LocalScaleAxis; axis 0, 1, 2 is x, y, z.
    static std::shared_ptr<Tweener> ForAxis(Property property, Transform* transform, int axis, float to,
                                            float duration);
    // Rotation or LocalRotation.
    static std::shared_ptr<Tweener> ForRotation(Property property, Transform* transform, const Quaternion& to,
                                                float duration);
    // The offsets are drawn here from the game's Random, so a seeded run shakes the same way.
    static std::shared_ptr<Tweener> ForShake(Transform* transform, float duration, const Vector3& strength,
                                             int vibrato, float randomness, bool fadeOut);
    static std::shared_ptr<Tweener> ForFloat(float from, float to, float duration, std::function<void(float)> setter);

    Property property() const { return property_; }
    // The shake's offsets from the start rotation (Euler degrees), in the order visited.
    const std::vector<Vector3>& shakeOffsets() const { return shakeOffsets_; }

protected:
    void Begin() override;
    void Goto(float time) override;
    void Finish() override;

private:
    Tweener(Property property, Transform* transform, float duration);
    void Apply(float eased);
    void ApplyShake(float progress);
    void SetAxis(float value);

    Property property_;
    Transform* transform_ = nullptr;  // valid while the target lives; checked before every use
    int axis_ = 0;
    Vector3 fromVector_{};
    Vector3 toVector_{};
    float fromFloat_ = 0.0f;
    float toFloat_ = 0.0f;
    Quaternion fromRotation_{};
    Quaternion toRotation_{};
    std::vector<Vector3> shakeOffsets_;
    std::function<void(float)> setter_;
};
