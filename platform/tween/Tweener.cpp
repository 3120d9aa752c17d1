/*
 * Animates one property of a Transform, or a float passed to a setter. The factories store the end
 * value, Begin reads the start value when the tween first runs, Goto turns time into progress and
 * writes a blend of the two, and Finish writes the last value directly, so no rounding from the
 * blend remains. property_ picks the branch in each step, so a new property needs its case in
 * Begin, Apply and Finish. Shakes go through ApplyShake instead of Apply, over offsets drawn in
 * advance by ForShake.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace {
// Uniform on the sphere: uniform height and longitude.
Vector3 RandomDirection() {
    const float height = Random::Range(-1.0f, 1.0f);
    const float longitude = Random::Range(0.0f, 2.0f * Mathf::PI);
    // Radius of the circle at that height: height 0.6 gives 0.8. The max keeps rounding from
    // handing sqrt a negative number.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - height * height));
    return {ring * std::cos(longitude), ring * std::sin(longitude), height};
}

// Tilts a unit direction by angleDeg towards a random side.
Vector3 Deviate(const Vector3& direction, float angleDeg) {
    // The helper must not be parallel to direction, or the cross product is zero and has no
    // direction to normalize. For (0, 1, 0) up would fail that way, so right takes over when y is
    // large.
    const Vector3 helper = Mathf::Abs(direction.y) < 0.9f ? Vector3::up : Vector3::right;
    const Vector3 side = Vector3::Cross(direction, helper).normalized();
    const Vector3 otherSide = Vector3::Cross(direction, side);
    const float spin = Random::Range(0.0f, 2.0f * Mathf::PI);
    // A unit vector at a random angle around direction and perpendicular to it, so turning about
    // it tilts direction by the full angleDeg.
    const Vector3 axis = side * std::cos(spin) + otherSide * std::sin(spin);
    return (Quaternion::AngleAxis(angleDeg, axis) * direction).normalized();
}
}  // namespace

// The Kill here must not complete: completing calls shared_from_this, which throws while no
// shared_ptr owns the object yet.
Tweener::Tweener(Property property, Transform* transform, float duration)
    : Tween(duration, Ease::OutQuad), property_(property), transform_(transform) {
    // Nothing to write to: dead from the start rather than a null dereference later.
    if (!transform && property != Property::Float) Kill();
}

std::shared_ptr<Tweener> Tweener::ForVector(Property property, Transform* transform, const Vector3& to, float duration) {
    std::shared_ptr<Tweener> t(new Tweener(property, transform, duration));
    t->toVector_ = to;
    // Called once t owns the tween, not in the constructor, because SetTarget returns
    // shared_from_this.
    t->FixTarget(transform);
    return t;
}

std::shared_ptr<Tweener> Tweener::ForAxis(Property property, Transform* transform, int axis, float to, float duration) {
    std::shared_ptr<Tweener> t(new Tweener(property, transform, duration));
    // Keeps the index into the vector valid in Begin and SetAxis: axis 5 is treated as z.
    t->axis_ = std::clamp(axis, 0, 2);
    t->toFloat_ = to;
    t->FixTarget(transform);
    return t;
}

std::shared_ptr<Tweener> Tweener::ForRotation(Property property, Transform* transform, const Quaternion& to,
                                              float duration) {
    std::shared_ptr<Tweener> t(new Tweener(property, transform, duration));
    t->toRotation_ = to.normalized();
    t->FixTarget(transform);
    return t;
}

std::shared_ptr<Tweener> Tweener::ForShake(Transform* transform, float duration, const Vector3& strength, int vibrato,
                                           float randomness, bool fadeOut) {
    std::shared_ptr<Tweener> t(new Tweener(Property::ShakeLocalRotation, transform, duration));
    t->FixTarget(transform);
    // Vibrato 10 over 0.5 s gives 5 offsets; over 0.1 s it would give 1, which is raised to 2 so
    // the shake swings both ways.
    const int count = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    t->shakeOffsets_.reserve(static_cast<size_t>(count));
    // The number and order of draws here and in Deviate decide what a seeded run gets, so one more
    // draw changes this shake and whatever draws after it.
    Vector3 direction = RandomDirection();
    for (int i = 0; i < count; ++i) {
        // Each swing heads back across the start, off the straight line by up to the spread.
        if (i > 0) direction = Deviate(-direction, Random::Range(-spread, spread));
        // With 4 offsets the factors are 0.8, 0.6, 0.4 and 0.2. Dividing by count + 1 keeps the
        // last swing above zero.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i + 1) / static_cast<float>(count + 1) : 1.0f;
        t->shakeOffsets_.push_back(Vector3::Scale(direction, strength) * fade);
    }
    return t;
}

std::shared_ptr<Tweener> Tweener::ForFloat(float from, float to, float duration, std::function<void(float)> setter) {
    std::shared_ptr<Tweener> t(new Tweener(Property::Float, nullptr, duration));
    t->fromFloat_ = from;
    t->toFloat_ = to;
    t->setter_ = std::move(setter);
    return t;
}

void Tweener::Begin() {
    switch (property_) {
    case Property::Position: fromVector_ = transform_->position(); break;
    case Property::LocalPosition: fromVector_ = transform_->localPosition(); break;
    case Property::LocalPositionAxis: fromFloat_ = transform_->localPosition()[axis_]; break;
    case Property::LocalScale: fromVector_ = transform_->localScale(); break;
    case Property::LocalScaleAxis: fromFloat_ = transform_->localScale()[axis_]; break;
    case Property::Rotation: fromRotation_ = transform_->rotation(); break;
    case Property::LocalRotation:
    case Property::ShakeLocalRotation: fromRotation_ = transform_->localRotation(); break;
    case Property::Float: break;  // from was given
    }
}

void Tweener::Goto(float time) {
    // A zero duration counts as already at the end, which avoids dividing by zero.
    const float progress = Duration() > 0.0f ? time / Duration() : 1.0f;
    // A shake gets the raw progress because ApplyShake eases each hop; easing here too would apply
    // the ease twice.
    if (property_ == Property::ShakeLocalRotation)
        ApplyShake(progress);
    else
        Apply(EvaluateEase(GetEase(), progress));
}

void Tweener::Apply(float eased) {
    switch (property_) {
    case Property::Position: transform_->SetPosition(Vector3::LerpUnclamped(fromVector_, toVector_, eased)); break;
    case Property::LocalPosition:
        transform_->SetLocalPosition(Vector3::LerpUnclamped(fromVector_, toVector_, eased));
        break;
    case Property::LocalScale: transform_->SetLocalScale(Vector3::LerpUnclamped(fromVector_, toVector_, eased)); break;
    case Property::LocalPositionAxis:
    case Property::LocalScaleAxis: SetAxis(Mathf::LerpUnclamped(fromFloat_, toFloat_, eased)); break;
    // Unclamped so Back eases overshoot the turn too; both take the shortest path.
    case Property::Rotation:
        transform_->SetRotation(Quaternion::SlerpUnclamped(fromRotation_, toRotation_, eased));
        break;
    case Property::LocalRotation:
        transform_->SetLocalRotation(Quaternion::SlerpUnclamped(fromRotation_, toRotation_, eased));
        break;
    case Property::ShakeLocalRotation: break;  // see ApplyShake
    case Property::Float:
        // Calling an empty std::function throws, so a float tween without a setter just plays out
        // its time and callbacks.
        if (setter_) setter_(Mathf::LerpUnclamped(fromFloat_, toFloat_, eased));
        break;
    }
}

void Tweener::ApplyShake(float progress) {
    // Hops: start -> offset 0 -> ... -> offset n-1 -> start, equal in length, each shaped by
    // the tween's ease.
    const int hops = static_cast<int>(shakeOffsets_.size()) + 1;
    const float scaled = Mathf::Clamp01(progress) * static_cast<float>(hops);
    // With 4 offsets there are 5 hops: progress 0.5 scales to 2.5, which is hop 2, halfway from
    // offset 1 to offset 2. At progress 1 scaled is 5, and the min holds it at the end of hop 4
    // instead of reading past the offsets.
    const int hop = std::min(static_cast<int>(scaled), hops - 1);
    const float eased = EvaluateEase(GetEase(), scaled - static_cast<float>(hop));
    const Vector3 from = hop == 0 ? Vector3::zero : shakeOffsets_[static_cast<size_t>(hop - 1)];
    const Vector3 to = hop == hops - 1 ? Vector3::zero : shakeOffsets_[static_cast<size_t>(hop)];
    // Built from the start rotation each time, not the current one, so the offsets do not pile up
    // from frame to frame.
    transform_->SetLocalRotation(fromRotation_ * Quaternion::Euler(Vector3::LerpUnclamped(from, to, eased)));
}

// Reads the vector afresh on each call and replaces one component, so what other code wrote to the
// other two axes since the last frame survives.
void Tweener::SetAxis(float value) {
    if (property_ == Property::LocalPositionAxis) {
        Vector3 p = transform_->localPosition();
        p[axis_] = value;
        transform_->SetLocalPosition(p);
    } else {
        Vector3 s = transform_->localScale();
        s[axis_] = value;
        transform_->SetLocalScale(s);
    }
}

void Tweener::Finish() {
    switch (property_) {
    case Property::Position: transform_->SetPosition(toVector_); break;
    case Property::LocalPosition: transform_->SetLocalPosition(toVector_); break;
    case Property::LocalScale: transform_->SetLocalScale(toVector_); break;
    case Property::LocalPositionAxis:
    case Property::LocalScaleAxis: SetAxis(toFloat_); break;
    case Property::Rotation: transform_->SetRotation(toRotation_); break;
    case Property::LocalRotation: transform_->SetLocalRotation(toRotation_); break;
    // A shake has no end value of its own; it goes back to the rotation Begin captured.
    case Property::ShakeLocalRotation: transform_->SetLocalRotation(fromRotation_); break;
    case Property::Float:
        if (setter_) setter_(toFloat_);
        break;
    }
}
