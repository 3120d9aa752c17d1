/*
 * Starts a coroutine on the TimerCall constructed last, which waits and then calls the action.
 */
#include "services/TimerCall.h"

Ref<TimerCall> TimerCall::_instance;

TimerCall::TimerCall() { _instance = Ref<TimerCall>(this); }

void TimerCall::RunLater(std::function<void()> method, float waitSeconds) {
    if (!method || waitSeconds < 0 || !_instance) return;
    _instance->StartCoroutine(Wait(std::move(method), waitSeconds));
}

// Takes the action by value because the coroutine must own it across the wait.
Coroutine TimerCall::Wait(std::function<void()> method, float waitSeconds) {
    co_await WaitForSecondsRealtime(waitSeconds);
    method();
}
