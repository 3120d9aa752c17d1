/*
 * Times one kick as three waits in a row. The animator is tested again after a wait because it may
 * be gone by then, and the parameters are copies that live as long as the routine.
 */
#include "combat/DropKick.h"

#include "platform/anim/Animator.h"

Coroutine DropKick(Ref<Animator> animator, float delayApply, std::string trigger, float holdSeconds, float canRepeate,
                   bool* running) {
    {
        WaitForSeconds wait(delayApply);
        co_await wait;
    }
    if (animator) animator->SetTrigger("DropKick");
    {
        WaitForSeconds wait(holdSeconds);
        co_await wait;
    }
    if (animator) animator->ResetTrigger(trigger);
    {
        WaitForSeconds wait(canRepeate);
        co_await wait;
    }
    *running = false;
}
