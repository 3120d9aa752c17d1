#include "platform/physics/ContactTracker.h"
#include <algorithm>

uint32_t& ContactTracker::CountOf(uint32_t id) {
    if (id >= perId_.size()) perId_.resize(id + 1, 0);
    return perId_[id];
}

void ContactTracker::Remove(Entry& e) {
    // A gone entry keeps probe chains intact until the next rehash.
    e.state = kGone;
    --CountOf(static_cast<uint32_t>(e.key >> 32));
    --CountOf(static_cast<uint32_t>(e.key & 0xffffffffu));
    --live_;
    ++gone_;
}

void ContactTracker::Reserve() {
    const size_t capacity = table_.size();
    if (capacity && (live_ + 1) * 2 <= capacity && (live_ + gone_ + 1) * 10 <= capacity * 7) return;
    size_t wanted = capacity ? capacity : 64;
    while ((live_ + 1) * 2 > wanted) wanted *= 2;
    Rehash(wanted);
}

void ContactTracker::Rehash(size_t capacity) {
    spare_.swap(table_);  // spare_ now holds the old entries
    if (table_.size() != capacity) table_.assign(capacity, Entry{});
    else std::fill(table_.begin(), table_.end(), Entry{});
    const size_t mask = capacity - 1;
    for (const Entry& e : spare_) {
        if (e.state != kLive) continue;
        size_t i = Hash(e.key) & mask;
        while (table_[i].state != kEmpty) i = (i + 1) & mask;
        table_[i] = e;
    }
    gone_ = 0;
    // Keep the spare at the new size, so the next same-size rehash does not allocate.
    if (spare_.size() != capacity) spare_.assign(capacity, Entry{});
}

ContactTracker::Phase ContactTracker::Touch(uint32_t a, uint32_t b, bool trigger) {
    Reserve();
    const uint64_t key = Key(a, b);
    const size_t mask = table_.size() - 1;
    size_t i = Hash(key) & mask;
    Entry* reuse = nullptr;
    for (;; i = (i + 1) & mask) {
        Entry& e = table_[i];
        if (e.state == kEmpty) break;
        if (e.state == kGone) {
            if (!reuse) reuse = &e;
            continue;
        }
        if (e.key != key) continue;
        if (e.step == step_) return Phase::Repeat;
        const bool wasTouching = e.step + 1 == step_;
        e.step = step_;
        e.trigger = trigger;
        // A pair is kept only while it touches, so an older stamp cannot be seen here.
        return wasTouching ? Phase::Stay : Phase::Enter;
    }
    Entry& slot = reuse ? *reuse : table_[i];
    if (reuse) --gone_;
    slot.key = key;
    slot.step = step_;
    slot.state = kLive;
    slot.trigger = trigger;
    ++live_;
    ++CountOf(a);
    ++CountOf(b);
    return Phase::Enter;
}
