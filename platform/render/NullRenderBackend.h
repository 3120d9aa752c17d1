#pragma once
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"

// Draws nothing. Counts frames and the draw calls a GPU backend would make, and records the
// UI's steps in the order a GPU backend takes them, so tests can check batching and the
// order of UI and canvas models headless.
class NullRenderBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void Render(const DrawList& list) override;
    int drawCalls() const override { return drawCalls_; }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    int framesRendered() const { return frames_; }
    // The last frame's UI: runs of quads and canvas scenes, in drawing order.
    const std::vector<UiDrawStep>& uiSteps() const { return uiSteps_; }

private:
    int frames_ = 0;
    int drawCalls_ = 0;
    std::vector<UiDrawStep> uiSteps_;
};
