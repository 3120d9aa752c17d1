/*
 * Gives fighters shared animation helpers that quietly do nothing when no animator is set, so
 * callers need no test of their own.
 */
#include "combat/Fighter.h"

#include "platform/anim/Animator.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

void Fighter::Reflect(ClassBuilder& r) {
    r.Field("m_rb", &Fighter::m_rb);
    r.Field("m_animator", &Fighter::m_animator);
}

// Looks at the first direct child only, not deeper; null without children.
Animator* Fighter::FirstChildAnimator() const {
    return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject()->GetComponent<Animator>() : nullptr;
}

void Fighter::SetAnimBool(const char* name, bool value) {
    if (m_animator) m_animator->SetBool(name, value);
}

void Fighter::SetAnimTrigger(const char* name) {
    if (m_animator) m_animator->SetTrigger(name);
}
