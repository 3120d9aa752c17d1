#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

// Generation-checked slots behind every Ref<T>. A slot's generation moves on when its
// object is freed, so stale handles read as empty instead of dangling.
class HandleTable {
public:
    struct Handle {
        uint32_t index = 0;  // 0 is never a live slot
        uint32_t generation = 0;
    };

    static Handle Register(Object* object);
    static void Release(Handle handle);
    static Object* Lookup(Handle handle) {
        auto& slots = Slots();
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& slot = slots[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    // Inline: every Ref read goes through here.
    static std::vector<Slot>& Slots() {
        static std::vector<Slot> slots(1);  // slot 0 stays empty
        return slots;
    }
};
