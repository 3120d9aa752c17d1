#include "platform/render/DrawList.h"

void DrawList::Clear() {
    cameras.clear();
    batches.clear();
    instances.clear();
    ui = nullptr;
}

uint32_t DrawList::InstancesOf(const Mesh* mesh) const {
    uint32_t n = 0;
    for (const DrawBatch& b : batches)
        if (b.mesh == mesh) n += b.instanceCount;
    return n;
}
