/*
 * Hands out and takes back the slots behind handles. Freed slots form a list linked by nextFree,
 * so Register reuses the latest freed one before growing the table.
 */
#include "platform/core/HandleTable.h"

#include <cassert>

namespace {
// 0 marks an empty list, which works because slot 0 is never handed out.
uint32_t g_firstFree = 0;
size_t g_live = 0;
}  // namespace

HandleTable::Handle HandleTable::Register(Object* object) {
    auto& slots = Slots();
    uint32_t index;
    if (g_firstFree != 0) {
        index = g_firstFree;
        g_firstFree = slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    slots[index].nextFree = 0;
    ++g_live;
    return {index, slots[index].generation};
}

void HandleTable::Release(Handle handle) {
    auto& slots = Slots();
    assert(handle.index != 0 && handle.index < slots.size());
    Slot& slot = slots[handle.index];
    assert(slot.generation == handle.generation);
    slot.object = nullptr;
    // Slot 5 freed at generation 1 is next handed out as {5, 2}, so a kept {5, 1} reads null.
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = g_firstFree;
    g_firstFree = handle.index;
    --g_live;
}

size_t HandleTable::LiveCount() { return g_live; }
