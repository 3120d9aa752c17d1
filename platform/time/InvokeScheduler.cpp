/*
 * Keeps a list of pending method calls with absolute due times on the game clock and makes those
 * that have come due. Schedule resolves the method name once, so an unknown name is reported there
 * and not when the call falls due. Cancel only marks entries; RunDue skips the marked ones and
 * erases them after its loop.
 */
#include "platform/time/InvokeScheduler.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Debug.h"
#include "platform/core/GuardedCall.h"
#include "platform/time/Time.h"

void InvokeScheduler::Schedule(Behaviour* owner, const std::string& methodName, float delaySeconds, float repeatRateSeconds) {
    if (!owner) return;
    const MethodInfo* method = owner->GetClass().FindMethod(methodName);
    if (!method) {
        Debug::LogError("Invoke: " + owner->GetClass().name + " has no method named '" + methodName +
                        "' (list it in its Reflect)");
        return;
    }
    bool repeating = repeatRateSeconds >= 0.0f;
    // RunDue repeats until nothing is due, so a rate of zero would leave the entry due for ever
    // and the loop would not end.
    if (repeating && repeatRateSeconds < 1e-5f) {
        Debug::LogError("InvokeRepeating: '" + methodName + "' needs a repeat rate above 0.00001 s");
        return;
    }
    // A negative delay counts as zero, and a negative rate is stored as -1, which RunDue reads as
    // a single call.
    entries_.push_back({Ref<Behaviour>(owner), method, Time::timeAsDouble() + std::max(0.0f, delaySeconds),
                        repeating ? repeatRateSeconds : -1.0f, nextOrder_++, false});
}

void InvokeScheduler::Cancel(const Behaviour* owner, const std::string* methodName) {
    for (auto& e : entries_)
        if (e.owner.get() == owner && (!methodName || e.method->name == *methodName)) e.cancelled = true;
}

// A single call is marked cancelled before it runs, so inside its own method it no longer counts
// as pending; a repeating one still does.
bool InvokeScheduler::IsPending(const Behaviour* owner, const std::string* methodName) const {
    for (const auto& e : entries_)
        if (!e.cancelled && e.owner.get() == owner && (!methodName || e.method->name == *methodName)) return true;
    return false;
}

size_t InvokeScheduler::pendingCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void InvokeScheduler::RunDue(double gameTime) {
    constexpr double kEpsilon = 1e-6;  // frame times summed in double land a hair off the mark
    // A nested call from an invoked method returns here, so the list is not erased under the outer
    // loop.
    if (running_ > 0) return;
    ++running_;
    // Entries scheduled by the calls themselves are looked at from the next frame on.
    const uint64_t lastOrder = nextOrder_;
    for (;;) {
        // The earliest due entry next, so calls that fall due in one frame keep their time order.
        Entry* next = nullptr;
        for (auto& e : entries_) {
            if (e.cancelled || e.order >= lastOrder || e.due > gameTime + kEpsilon) continue;
            if (!next || e.due < next->due || (e.due == next->due && e.order < next->order)) next = &e;
        }
        if (!next) break;
        Behaviour* owner = next->owner.get();
        if (!owner || owner->IsDestroyRequested()) {
            next->cancelled = true;
            continue;
        }
        // Copied out because the method may call Schedule, which can reallocate entries_ and leave
        // next dangling.
        const MethodInfo* method = next->method;
        // The next time is counted from the due time, not from gameTime, so repeats do not drift
        // and missed ones are made up: due at 1.0 with rate 0.1 and gameTime 1.25, it runs for
        // 1.0, 1.1 and 1.2 and is left due at 1.3.
        if (next->repeatRate >= 0.0f)
            next->due += next->repeatRate;
        else
            next->cancelled = true;
        // May schedule or cancel: `next` is not used after this.
        GuardedCall(method->name.c_str(), owner, [method, owner] { method->call(owner); });
    }
    --running_;
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled || !e.owner; });
}
