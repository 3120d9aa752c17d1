#include "platform/render/NullRenderBackend.h"

#include "platform/render/DrawList.h"

void NullRenderBackend::Render(const DrawList& list) {
    ++frames_;
    // Every batch is one instanced draw (the canvas scenes' too); the UI adds one per run.
    drawCalls_ = list.batchCount();
    uiSteps_.clear();
    list.ForEachUiStep([this](const UiDrawStep& step) {
        uiSteps_.push_back(step);
        if (step.kind == UiDrawStep::Kind::Quads) ++drawCalls_;
    });
}
