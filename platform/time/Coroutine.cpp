/*
 * Runs a routine's first step and later resumes it once its wait is over. Awaiting a wait object
 * built here stores a Wait record in the awaiting routine's promise. ResumeIfDue follows the child
 * links to the innermost routine, tests that record against the frame and clocks it is given, and
 * resumes that routine alone. When a nested routine ends, its final suspend passes control
 * straight back to the routine awaiting it.
 */
#include "platform/time/Coroutine.h"

#include <exception>

#include "platform/core/Debug.h"
#include "platform/time/Time.h"

void Coroutine::promise_type::unhandled_exception() {
    // Our code does not throw across frames; a library that does ends only this routine.
    failed = true;
    try {
        // Rethrowing recovers the exception's type for the log. Both handlers swallow it, so the
        // routine goes on to its final suspend and an awaiting routine still resumes.
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e, "a wait routine was stopped");
    } catch (...) {
        Debug::LogException("a wait routine was stopped by an exception that is not a std::exception");
    }
}

void Coroutine::Start() {
    if (!handle_ || handle_.promise().started) return;
    handle_.promise().started = true;
    handle_.resume();
}

Coroutine::promise_type* Coroutine::Leaf() const {
    if (!handle_) return nullptr;
    promise_type* p = &handle_.promise();
    while (p->child) p = p->child;
    return p;
}

bool Coroutine::ResumeIfDue(int64_t frame, double gameTime, double realTime) {
    promise_type* leaf = Leaf();
    if (!leaf || handle_.done() || !handle_.promise().started) return false;
    const Wait& w = leaf->wait;
    if (frame <= w.afterFrame) return false;
    switch (w.kind) {
        case Wait::Kind::GameTime:
            if (gameTime + 1e-6 < w.until) return false;
            break;
        case Wait::Kind::RealTime:
            if (realTime + 1e-6 < w.until) return false;
            break;
        case Wait::Kind::Until:
            if (w.predicate && !w.predicate()) return false;
            break;
        case Wait::Kind::Nested:
            return false;  // a nested routine always has its own leaf
        case Wait::Kind::None:
        case Wait::Kind::NextFrame:
            break;
    }
    // Cleared before the resume, because the running routine writes its next wait into this same
    // record; w refers to it and must not be read from here on.
    leaf->wait = {};
    Handle::from_promise(*leaf).resume();
    return true;
}

namespace {
Coroutine::Wait MakeWait(Coroutine::Wait::Kind kind, double until) {
    Coroutine::Wait w;
    w.kind = kind;
    w.until = until;
    // A wait built in frame 10 is refused until ResumeIfDue is given frame 11, even with a delay
    // of zero.
    w.afterFrame = Time::frameCount();
    return w;
}
}  // namespace

WaitForSeconds::WaitForSeconds(float seconds)
    : WaitAwaiter(MakeWait(Coroutine::Wait::Kind::GameTime, Time::timeAsDouble() + seconds)) {}

WaitForSecondsRealtime::WaitForSecondsRealtime(float seconds)
    : WaitAwaiter(MakeWait(Coroutine::Wait::Kind::RealTime, Time::realtimeAsDouble() + seconds)) {}

NextFrame::NextFrame() : WaitAwaiter(MakeWait(Coroutine::Wait::Kind::NextFrame, 0)) {}

WaitUntil::WaitUntil(std::function<bool()> predicate) : WaitAwaiter(MakeWait(Coroutine::Wait::Kind::Until, 0)) {
    wait_.predicate = std::move(predicate);
}
