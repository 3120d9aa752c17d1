#pragma once
#include <functional>

#include "platform/core/Behaviour.h"

// Runs an action once after a delay of real time, untouched by the time scale: for code that
// is not a component (advert load retries) or must go on while the game is paused. The
// component sits once in the persistent scene; the routines run on it.
class TimerCall : public Behaviour {
public:
    TimerCall();

    // Nothing happens for a missing action, a negative delay or when no TimerCall exists.
    // Calls cannot be cancelled; each one runs once.
    static void RunLater(std::function<void()> method, float waitSeconds);

private:
    static Coroutine Wait(std::function<void()> method, float waitSeconds);
    static Ref<TimerCall> _instance;
};
