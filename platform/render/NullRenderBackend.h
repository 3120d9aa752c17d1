#pragma once
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RenderBackend.h"

// Draws nothing. Counts frames. Recording, it is handed the whole draw list and counts the
// draw calls a GPU backend would make and records the UI's steps in the order a GPU backend
// takes them, so tests can check poses, batching and the order of UI and canvas models
// headless. A headless run records nothing: it never looks at what would have been drawn.
class NullRenderBackend final : public RenderBackend {
public:
    enum class DrawLists { Skip, Record };
    explicit NullRenderBackend(DrawLists drawLists = DrawLists::Skip) : drawLists_(drawLists) {}

    const char* name() const override { return "null"; }
    bool wantsDrawList() const override { return drawLists_ == DrawLists::Record; }
    void Render(const DrawList& list) override;
    int drawCalls() const override { return drawCalls_; }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    int framesRendered() const { return frames_; }
    // The last frame's UI: runs of quads and canvas scenes, in drawing order.
    const std::vector<UiDrawStep>& uiSteps() const { return uiSteps_; }

private:
    DrawLists drawLists_;
    int frames_ = 0;
    int drawCalls_ = 0;
    std::vector<UiDrawStep> uiSteps_;
};
