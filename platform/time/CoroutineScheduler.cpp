#include "platform/time/CoroutineScheduler.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"

CoroutineHandle CoroutineScheduler::Start(Behaviour* owner, Coroutine routine) {
    if (!routine.valid()) return {};
    // As in the reference engine: an inactive object runs no routine, not even its first step.
    if (!owner || !owner->gameObject()->activeInHierarchy() || owner->IsDestroyRequested()) {
        Debug::LogError("StartCoroutine: '" + (owner ? owner->gameObject()->name : std::string("?")) +
                        "' is inactive or destroyed, so the routine was not started; activate the object first");
        return {};
    }
    const uint64_t id = nextId_++;
    const Ref<Behaviour> keep(owner);
    routine.Start();
    if (routine.done()) return {id};  // finished inside its first step
    // Its first step switched its own object off (or destroyed it): it stops there.
    if (!keep || !keep->gameObject()->activeInHierarchy() || keep->IsDestroyRequested()) return {};
    entries_.push_back({id, keep, std::move(routine), false});
    return {id};
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    for (auto& e : entries_)
        if (e.id == handle.id) e.stopped = true;
    Compact();
}

void CoroutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& e : entries_)
        if (e.owner.get() == owner) e.stopped = true;
    Compact();
}

void CoroutineScheduler::Clear() {
    for (auto& e : entries_) e.stopped = true;
    Compact();
}

size_t CoroutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

void CoroutineScheduler::ResumeDue(int64_t frame, double gameTime, double realTime) {
    ++resuming_;
    const size_t count = entries_.size();  // routines started now wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].stopped) continue;
        Behaviour* owner = entries_[i].owner.get();
        if (!owner || owner->IsDestroyRequested()) {
            entries_[i].stopped = true;
            continue;
        }
        // Resuming may start new routines and grow the vector: hold the routine by index.
        runningId_ = entries_[i].id;
        Coroutine routine = std::move(entries_[i].routine);
        routine.ResumeIfDue(frame, gameTime, realTime);
        entries_[i].routine = std::move(routine);
        runningId_ = 0;
        if (entries_[i].routine.done()) entries_[i].stopped = true;
    }
    --resuming_;
    Compact();
}

void CoroutineScheduler::Compact() {
    // Never free a frame while it runs or while we walk the list; ResumeDue compacts after.
    if (resuming_ > 0) {
        for (auto& e : entries_)
            if (e.stopped && e.id != runningId_ && e.routine.valid()) e.routine = Coroutine();
        return;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
}
