#include "platform/render/NullRenderBackend.h"

#include "platform/render/DrawList.h"
#include "platform/ui/UiDrawList.h"

void NullRenderBackend::Render(const DrawList& list) {
    ++frames_;
    drawCalls_ = list.batchCount();
    // The UI costs one draw per run of quads sharing a texture and a clip.
    if (list.ui && !list.ui->quads.empty()) {
        const UiQuad* last = nullptr;
        for (const UiQuad& q : list.ui->quads) {
            const bool sameClip = last && last->hasClip == q.hasClip &&
                                  (!q.hasClip || (last->clip.xMin == q.clip.xMin && last->clip.yMin == q.clip.yMin &&
                                                  last->clip.xMax == q.clip.xMax && last->clip.yMax == q.clip.yMax));
            if (!last || last->texture != q.texture || !sameClip) ++drawCalls_;
            last = &q;
        }
    }
}
