#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

// A multicast notification (`EPointerDown`, `AdShown` ...). Handlers may subscribe or
// unsubscribe, themselves included, while it is being raised: a handler removed during a
// dispatch is not called again, one added during a dispatch first hears the next one.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    // The handler is dropped by itself once `owner` is gone, so a destroyed component is never called.
    Token Subscribe(const Object* owner, Handler handler) { return Add(std::move(handler), owner); }
    bool Unsubscribe(Token token) {
        for (auto& e : entries_)
            if (e.token == token && !e.removed) {
                e.removed = true;
                ++removedCount_;
                Compact();
                return true;
            }
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        removedCount_ = entries_.size();
        Compact();
    }

    void Invoke(Args... args) {
        ++dispatchDepth_;
        const size_t count = entries_.size();  // later additions wait for the next dispatch
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) continue;
            if (entries_[i].hasOwner && !entries_[i].owner) {
                entries_[i].removed = true;
                ++removedCount_;
                continue;
            }
            Handler handler = entries_[i].handler;  // the entry may move if a handler subscribes
            handler(args...);
        }
        --dispatchDepth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t subscriberCount() const { return entries_.size() - removedCount_; }

private:
    struct Entry {
        Token token;
        Handler handler;
        Ref<Object> owner;
        bool hasOwner;
        bool removed;
    };
    Token Add(Handler handler, const Object* owner) {
        Token t = ++lastToken_;
        entries_.push_back({t, std::move(handler), Ref<Object>(owner), owner != nullptr, false});
        return t;
    }
    void Compact() {
        if (dispatchDepth_ > 0 || removedCount_ == 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        removedCount_ = 0;
    }

    std::vector<Entry> entries_;
    Token lastToken_ = 0;
    size_t removedCount_ = 0;
    int dispatchDepth_ = 0;
};
