#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// On every held model template: the part that collides once the model is dropped, and the
// muzzle bullets leave from.
class SkinWeapon : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    // A dropped model: its mesh gets a convex collider and the model stays in the level.
    void AddCollider();

    Ref<GameObject> m_mesh;       // editor
    Ref<GameObject> m_shotPoint;  // editor: the muzzle
};
