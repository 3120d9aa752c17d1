/*
 * Gives a dropped model its collider; SkinChange::AddRigidbody() calls this after adding the body.
 */
#include "combat/SkinWeapon.h"

#include "level/LevelController.h"
#include "platform/physics/MeshCollider.h"

void SkinWeapon::Reflect(ClassBuilder& r) {
    r.Field("m_mesh", &SkinWeapon::m_mesh);
    r.Field("m_shotPoint", &SkinWeapon::m_shotPoint);
}

void SkinWeapon::AddCollider() {
    if (!m_mesh) return;
    // A mesh collider on a moving rigid body has to be convex.
    m_mesh->AddComponent<MeshCollider>()->SetConvex(true);
    if (LevelController* level = LevelController::Current()) transform()->SetParent(level->transform(), true);
}
