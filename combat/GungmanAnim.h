#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class Animator;

// A gunman's animation controller and the few poses the gang fight asks of it.
class GungmanAnim : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;

    Animator* animator() const;
    void MoveAnim();   // "Move" on, "Fight" off
    void FigthAnim();  // "Fight" on
    void Win();        // both off and the "Win" trigger
    void Rebind();

    Ref<Animator> m_animator;  // editor
};
