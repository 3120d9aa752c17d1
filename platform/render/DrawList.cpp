/*
 * Empties the frame's lists for refilling, decides which quads may share a draw call, and totals a
 * mesh's instances across its batches.
 */
#include "platform/render/DrawList.h"

void DrawList::Clear() {
    cameras.clear();
    batches.clear();
    instances.clear();
    canvasScenes.clear();
    ui = nullptr;
}

bool DrawList::SameRun(const UiQuad& a, const UiQuad& b) {
    if (a.texture != b.texture || a.hasClip != b.hasClip) return false;
    // With clipping off on both, whatever their clip rectangles hold is ignored.
    return !a.hasClip || (a.clip.xMin == b.clip.xMin && a.clip.yMin == b.clip.yMin && a.clip.xMax == b.clip.xMax &&
                          a.clip.yMax == b.clip.yMax);
}

uint32_t DrawList::InstancesOf(const Mesh* mesh) const {
    uint32_t n = 0;
    for (const DrawBatch& b : batches)
        if (b.mesh == mesh) n += b.instanceCount;
    return n;
}
