#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Which pairs of colliders touch, step after step, so each pair's enter, stay and exit can
// be told apart. Colliders are small integer ids. An open-addressing table keeps the pairs:
// a steady scene allocates nothing per step.
class ContactTracker {
public:
    enum class Phase : uint8_t { Enter, Stay, Repeat };  // Repeat: already touched this step

    void BeginStep() { ++step_; }
    // The pair (a, b) touches in this step.
    Phase Touch(uint32_t a, uint32_t b, bool trigger);
    // Every pair that touched in the last step but not in this one, forgotten as it is
    // reported: fn(a, b, trigger) with a < b.
    template <class F>
    void ForEachEnded(F&& fn);
    // Forgets the pairs of collider `id` (it left the world): fn(other, trigger) for each.
    template <class F>
    void Forget(uint32_t id, F&& fn);
    size_t pairCount() const { return live_; }

private:
    struct Entry {
        uint64_t key = 0;
        uint32_t step = 0;
        uint8_t state = 0;  // kEmpty, kLive or kGone
        bool trigger = false;
    };
    static constexpr uint8_t kEmpty = 0, kLive = 1, kGone = 2;

    static uint64_t Key(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
    static size_t Hash(uint64_t key) {
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdULL;
        key ^= key >> 33;
        return static_cast<size_t>(key);
    }
    void Remove(Entry& e);
    void Reserve();  // room for one more pair
    void Rehash(size_t capacity);
    uint32_t& CountOf(uint32_t id);

    std::vector<Entry> table_;
    std::vector<Entry> spare_;       // same-size rehashes reuse it
    std::vector<uint32_t> perId_;    // live pairs per collider, to skip needless scans
    size_t live_ = 0;
    size_t gone_ = 0;
    uint32_t step_ = 1;
};

template <class F>
void ContactTracker::ForEachEnded(F&& fn) {
    for (Entry& e : table_) {
        if (e.state != kLive || e.step == step_) continue;
        const bool trigger = e.trigger;
        const uint64_t key = e.key;
        Remove(e);
        fn(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key & 0xffffffffu), trigger);
    }
}

template <class F>
void ContactTracker::Forget(uint32_t id, F&& fn) {
    if (id >= perId_.size() || perId_[id] == 0) return;
    for (Entry& e : table_) {
        if (e.state != kLive) continue;
        const uint32_t a = static_cast<uint32_t>(e.key >> 32);
        const uint32_t b = static_cast<uint32_t>(e.key & 0xffffffffu);
        if (a != id && b != id) continue;
        const bool trigger = e.trigger;
        Remove(e);
        fn(a == id ? b : a, trigger);
        if (perId_[id] == 0) return;
    }
}
