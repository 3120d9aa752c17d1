#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.h"

class Behaviour;
struct MethodInfo;

// Delayed calls of reflected methods by name (Invoke, InvokeRepeating), on the scaled
// game clock. Due calls run once per frame after Update, in the order they fall due.
class InvokeScheduler {
public:
    void Schedule(Behaviour* owner, const std::string& methodName, float delaySeconds, float repeatRateSeconds);
    void Cancel(const Behaviour* owner, const std::string* methodName);  // all of owner's when null
    bool IsPending(const Behaviour* owner, const std::string* methodName) const;
    void RunDue(double gameTime);
    size_t pendingCount() const;

private:
    struct Entry {
        Ref<Behaviour> owner;
        const MethodInfo* method;
        double due;
        float repeatRate;  // < 0: once
        uint64_t order;    // ties run in scheduling order
        bool cancelled;
    };
    std::vector<Entry> entries_;
    uint64_t nextOrder_ = 0;
    int running_ = 0;
};
