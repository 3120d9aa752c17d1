#include "combat/Gunman.h"

#include "game/AssetCointainer.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

void Gunman::Reflect(ClassBuilder& r) {
    r.Method("JoinSquad", &Gunman::JoinSquad);
    r.Method("RebingAnim", &Gunman::RebingAnim);
}

void Gunman::PlayJumpAnim() {
    Animator* animator = GetComponentInChildren<Animator>();
    if (!animator) return;
    if (const AssetCointainer* assets = AssetCointainer::Instance())
        animator->SetOverride(Ref<AnimatorOverrideController>(assets->GetCurentAC(Skin::WeaponType::hand)));
    animator->SetTrigger("Standing");
}

void Gunman::JoinSquad() {
    Invoke("RebingAnim", 0.3f);
    if (Collider* collider = GetComponent<Collider>()) collider->SetIsTrigger(false);
}

void Gunman::RebingAnim() {
    if (Animator* animator = GetComponentInChildren<Animator>()) animator->Rebind();
}
