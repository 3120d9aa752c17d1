#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>

#include "platform/core/HandleTable.h"
#include "platform/core/Object.h"

// A weak, typed handle to an engine object. It reads as false once the object has been
// freed at the end of the frame in which it was destroyed; until then it stays usable.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) {
        if (object) handle_ = static_cast<const Object*>(object)->handle();
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(HandleTable::Lookup(handle_)); }
    T* operator->() const {
        T* p = get();
        if (!p) Object::DeadRefAccess();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    // Downcast; empty when the object is gone or is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    // Handles compare by identity, so a handle's hash never changes when its object dies.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return handle_.index == other.handle().index && handle_.generation == other.handle().generation;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    HandleTable::Handle handle() const { return handle_; }

private:
    HandleTable::Handle handle_{};
};

template <class T>
struct std::hash<Ref<T>> {
    size_t operator()(const Ref<T>& r) const noexcept {
        return (static_cast<size_t>(r.handle().index) << 32) ^ r.handle().generation;
    }
};
