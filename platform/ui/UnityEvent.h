#pragma once
#include <functional>
#include <utility>

#include "platform/core/Event.h"

// The C++ listeners of a widget's event (Button::onClick, Toggle::onValueChanged ...).
// The calls bound by name in content are the widget's own PersistentCall list; the widget
// runs those first, then these, as the reference engine does. Listeners are not copied
// when the widget is cloned.
template <class... Args>
class UnityEvent {
public:
    using Token = typename Event<Args...>::Token;

    UnityEvent() = default;
    UnityEvent(const UnityEvent&) {}
    UnityEvent& operator=(const UnityEvent&) { return *this; }

    Token AddListener(std::function<void(Args...)> listener) { return event_.Subscribe(std::move(listener)); }
    // Dropped by itself once `owner` is gone.
    Token AddListener(const Object* owner, std::function<void(Args...)> listener) {
        return event_.Subscribe(owner, std::move(listener));
    }
    bool RemoveListener(Token token) { return event_.Unsubscribe(token); }
    void RemoveAllListeners() { event_.Clear(); }
    size_t listenerCount() const { return event_.subscriberCount(); }

    void Invoke(Args... args) { event_.Invoke(args...); }

private:
    Event<Args...> event_;
};
