#pragma once
// Our maths to Bullet's and back, and the frames the physics files share. Internal to
// platform/physics: only its .cpp files include it.
#include <LinearMath/btTransform.h>

#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform ObjectPose(const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); }

// The collider's frame in the world: the object's pose moved by the scaled centre.
inline btTransform ColliderFrame(const Collider* c) {
    const Transform* t = c->transform();
    const Quaternion r = t->rotation();
    const Vector3 centre = t->position() + r * Vector3::Scale(c->center(), t->lossyScale());
    return btTransform(ToBt(r), ToBt(centre));
}

inline bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f && std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

inline void SetPose(Transform* t, const btTransform& pose) {
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
}
