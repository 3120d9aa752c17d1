#pragma once
#include <functional>

#include "platform/core/Vector3.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

class Object;
class Transform;
class TweenManager;

// What game code calls to animate things:
//   Tweens::Move(t, target, 0.5f)->SetEase(Ease::OutBack)->OnComplete([] { ... });
// Every tween starts from the value the property has when the tween first runs and plays
// on the current engine's TweenManager. Without a manager (or with a null transform) an
// error is logged and the returned tween is already dead, so chains still work.
class Tweens {
public:
    // World position.
    static TweenPtr Move(Transform* transform, const Vector3& to, float duration);
    static TweenPtr LocalMove(Transform* transform, const Vector3& to, float duration);
    // One local axis; the other two stay free for other code.
    static TweenPtr LocalMoveX(Transform* transform, float to, float duration);
    static TweenPtr LocalMoveY(Transform* transform, float to, float duration);
    static TweenPtr LocalMoveZ(Transform* transform, float to, float duration);

    // Local scale.
    static TweenPtr Scale(Transform* transform, float uniform, float duration);
    static TweenPtr Scale(Transform* transform, const Vector3& to, float duration);
    static TweenPtr ScaleX(Transform* transform, float to, float duration);
    static TweenPtr ScaleY(Transform* transform, float to, float duration);
    static TweenPtr ScaleZ(Transform* transform, float to, float duration);

    // Turns the world (or local) rotation to these Euler angles along the shortest path.
    static TweenPtr Rotate(Transform* transform, const Vector3& eulerDegrees, float duration);
    static TweenPtr LocalRotate(Transform* transform, const Vector3& eulerDegrees, float duration);

    // Shakes the local rotation around where it starts and ends exactly there. About
    // vibrato x duration swings (at least 2) of up to strength degrees per axis, each
    // heading back across the start within +-randomness degrees of straight, shrinking to
    // nothing over the duration when fadeOut. The tween's ease shapes each swing. Draws
    // from the game's Random, so a seeded run shakes the same way.
    static TweenPtr ShakeRotation(Transform* transform, float duration, const Vector3& strength, int vibrato = 10,
                                  float randomness = 90.0f, bool fadeOut = true);
    static TweenPtr ShakeRotation(Transform* transform, float duration, float strength, int vibrato = 10,
                                  float randomness = 90.0f, bool fadeOut = true);

    // A value driven by code: setter receives from..to.
    static TweenPtr Float(float from, float to, float duration, std::function<void(float)> setter);

    static SequencePtr Sequence();

    // Every tween animating this GameObject (or the GameObject of this component).
    static void Kill(const Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    // Removes everything at once, no callbacks (a level restart).
    static void Clear();
    static int ActiveCount();

    // The current engine's manager, or null.
    static TweenManager* Manager();
};
