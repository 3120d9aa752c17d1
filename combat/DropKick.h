#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "platform/time/Coroutine.h"

class Animator;

// The drop kick every fighter may throw in melee: after `delayApply` s the "DropKick" trigger
// fires; `holdSeconds` later the trigger named `trigger` is reset, and `canRepeate` s after
// that `*running` is cleared, so the fighter may kick again. Started on the fighter's own
// component, which owns `*running` and outlives the routine.
Coroutine DropKick(Ref<Animator> animator, float delayApply, std::string trigger, float holdSeconds, float canRepeate,
                   bool* running);
