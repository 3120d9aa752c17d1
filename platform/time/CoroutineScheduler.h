#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/time/Coroutine.h"

class Behaviour;

// Keeps the started wait routines of all behaviours and resumes those that are due, once
// per frame after Update. A routine dies with its owner, on StopCoroutine, and when the
// owner's object is deactivated.
class CoroutineScheduler {
public:
    CoroutineHandle Start(Behaviour* owner, Coroutine routine);
    void Stop(CoroutineHandle handle);
    void StopAll(const Behaviour* owner);
    void ResumeDue(int64_t frame, double gameTime, double realTime);
    size_t runningCount() const;
    void Clear();

private:
    struct Entry {
        uint64_t id;
        Ref<Behaviour> owner;
        Coroutine routine;
        bool stopped;
    };
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    uint64_t runningId_ = 0;  // the routine being resumed: it is stopped after it yields
    int resuming_ = 0;
};
