/*
 * Builds tweens for game code and hands them to the current engine's manager. The calls that take
 * a Transform return Dead when it is null; otherwise they pass a new Tweener to Run, mostly by way
 * of Vector, Axis or Turn, and Run adds it to the manager or kills it. Either way the caller gets
 * a handle it can chain setters on. The calls that act on existing tweens look the manager up each
 * time and do nothing, or return 0, without one.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Quaternion.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweener.h"

namespace {
using Property = Tweener::Property;

// Hands a new tween to the manager; without one it is killed so nothing half-runs.
template <class T>
std::shared_ptr<T> Run(std::shared_ptr<T> tween) {
    // Add only stores the tween, and nothing plays before the manager's next update, so setters
    // chained onto the returned handle are in place for the first frame. T stays the concrete
    // type, which lets Sequence() return a SequencePtr.
    if (TweenManager* manager = Tweens::Manager()) {
        manager->Add(tween);
    } else {
        Debug::LogError("Tweens: the engine has no TweenManager; the tween will not run");
        tween->Kill();
    }
    return tween;
}

// What a tween that could not be made hands back: a tween dead from the start.
TweenPtr Dead(const char* what) {
    Debug::LogError(std::string("Tweens::") + what + ": no transform given");
    // A float tween is the one kind that needs no Transform. Once killed it stays inactive, so
    // callbacks chained onto it are stored but do not fire.
    TweenPtr tween = Tweener::ForFloat(0.0f, 0.0f, 0.0f, {});
    tween->Kill();
    return tween;
}

TweenPtr Vector(const char* what, Property property, Transform* transform, const Vector3& to, float duration) {
    if (!transform) return Dead(what);
    return Run(Tweener::ForVector(property, transform, to, duration));
}

TweenPtr Axis(const char* what, Property property, Transform* transform, int axis, float to, float duration) {
    if (!transform) return Dead(what);
    return Run(Tweener::ForAxis(property, transform, axis, to, duration));
}

// The angles become a quaternion, which cannot hold full turns: from zero, 360 degrees about y
// ends where it began and does not spin, and 270 goes 90 degrees the other way.
TweenPtr Turn(const char* what, Property property, Transform* transform, const Vector3& euler, float duration) {
    if (!transform) return Dead(what);
    return Run(Tweener::ForRotation(property, transform, Quaternion::Euler(euler), duration));
}
}  // namespace

TweenManager* Tweens::Manager() {
    // Null both when no engine is current and when the engine has no TweenManager; callers treat
    // the two alike.
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSubsystem<TweenManager>() : nullptr;
}

TweenPtr Tweens::Move(Transform* transform, const Vector3& to, float duration) {
    return Vector("Move", Property::Position, transform, to, duration);
}

TweenPtr Tweens::LocalMove(Transform* transform, const Vector3& to, float duration) {
    return Vector("LocalMove", Property::LocalPosition, transform, to, duration);
}

TweenPtr Tweens::LocalMoveX(Transform* transform, float to, float duration) {
    return Axis("LocalMoveX", Property::LocalPositionAxis, transform, 0, to, duration);
}

TweenPtr Tweens::LocalMoveY(Transform* transform, float to, float duration) {
    return Axis("LocalMoveY", Property::LocalPositionAxis, transform, 1, to, duration);
}

TweenPtr Tweens::LocalMoveZ(Transform* transform, float to, float duration) {
    return Axis("LocalMoveZ", Property::LocalPositionAxis, transform, 2, to, duration);
}

TweenPtr Tweens::Scale(Transform* transform, float uniform, float duration) {
    // The target is absolute, not a factor: uniform 2 ends at (2, 2, 2) whatever the scale was
    // before.
    return Vector("Scale", Property::LocalScale, transform, Vector3{uniform, uniform, uniform}, duration);
}

TweenPtr Tweens::Scale(Transform* transform, const Vector3& to, float duration) {
    return Vector("Scale", Property::LocalScale, transform, to, duration);
}

TweenPtr Tweens::ScaleX(Transform* transform, float to, float duration) {
    return Axis("ScaleX", Property::LocalScaleAxis, transform, 0, to, duration);
}

TweenPtr Tweens::ScaleY(Transform* transform, float to, float duration) {
    return Axis("ScaleY", Property::LocalScaleAxis, transform, 1, to, duration);
}

TweenPtr Tweens::ScaleZ(Transform* transform, float to, float duration) {
    return Axis("ScaleZ", Property::LocalScaleAxis, transform, 2, to, duration);
}

TweenPtr Tweens::Rotate(Transform* transform, const Vector3& eulerDegrees, float duration) {
    return Turn("Rotate", Property::Rotation, transform, eulerDegrees, duration);
}

TweenPtr Tweens::LocalRotate(Transform* transform, const Vector3& eulerDegrees, float duration) {
    return Turn("LocalRotate", Property::LocalRotation, transform, eulerDegrees, duration);
}

TweenPtr Tweens::ShakeRotation(Transform* transform, float duration, const Vector3& strength, int vibrato,
                               float randomness, bool fadeOut) {
    if (!transform) return Dead("ShakeRotation");
    return Run(Tweener::ForShake(transform, duration, strength, vibrato, randomness, fadeOut));
}

TweenPtr Tweens::ShakeRotation(Transform* transform, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
    // Passing a Vector3 selects the other overload, which does the null check and builds the
    // tween.
    return ShakeRotation(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

TweenPtr Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    // This tween has no target, so Kill by object passes it over unless SetTarget ties it to one.
    return Run(Tweener::ForFloat(from, to, duration, std::move(setter)));
}

// The leading :: is needed because inside Tweens the plain name Sequence means this method, not
// the class. The sequence reaches the manager while still empty, so its items must be added before
// the next tween update starts it.
SequencePtr Tweens::Sequence() { return Run(::Sequence::Create()); }

void Tweens::Kill(const Object* target, bool complete) {
    if (TweenManager* manager = Manager()) manager->Kill(target, complete);
}

void Tweens::KillAll(bool complete) {
    if (TweenManager* manager = Manager()) manager->KillAll(complete);
}

void Tweens::Clear() {
    if (TweenManager* manager = Manager()) manager->Clear();
}

int Tweens::ActiveCount() {
    TweenManager* manager = Manager();
    return manager ? manager->ActiveCount() : 0;
}
