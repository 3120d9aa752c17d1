/*
 * Turns the fight's requests into animator parameters: the bools "Move" and "Fight", which stay as
 * set, and the one-shot "Win" trigger. Without an animator the requests do nothing.
 */
#include "combat/GungmanAnim.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"

void GungmanAnim::Reflect(ClassBuilder& r) { r.Field("m_animator", &GungmanAnim::m_animator); }

Animator* GungmanAnim::animator() const { return m_animator.get(); }

void GungmanAnim::Start() {
    // A spread in playback speed keeps a gang from moving in lockstep.
    if (m_animator) m_animator->SetSpeed(Random::Range(0.8f, 1.2f));
}

void GungmanAnim::MoveAnim() {
    if (!m_animator) return;
    m_animator->SetBool("Move", true);
    m_animator->SetBool("Fight", false);
}

// "Move" is left as it was; "Fight" stays on until MoveAnim, Win or Rebind.
void GungmanAnim::FigthAnim() {
    if (m_animator) m_animator->SetBool("Fight", true);
}

void GungmanAnim::Win() {
    if (!m_animator) return;
    m_animator->SetBool("Move", false);
    m_animator->SetBool("Fight", false);
    m_animator->SetTrigger("Win");
}

void GungmanAnim::Rebind() {
    if (m_animator) m_animator->Rebind();
}
