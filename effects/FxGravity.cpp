/*
 * Tosses the target by accumulating a velocity, running beside whatever is queued behind it.
 */
#include "effects/FxGravity.h"

#include "platform/core/Transform.h"
#include "platform/time/Time.h"

FxGravity::FxGravity() : Effect(2.0f, true) {}

FxGravity::FxGravity(const Vector3& velocity) : Effect(2.0f, true), mVelocity(velocity) {}

void FxGravity::Update() {
    GameObject* go = GetTargetObj();
    if (!go) return;
    // With a deltaTime of 0.02, y falls from 0.2 to 0.19.
    mVelocity += Vector3(0.0f, -0.5f, 0.0f) * Time::deltaTime();
    Transform* t = go->transform();
    t->SetPosition(t->position() + mVelocity);
}
