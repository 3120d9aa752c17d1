#pragma once
#include "platform/render/RenderBackend.h"

// Draws nothing. Counts frames and the draw calls a GPU backend would make, so tests can
// check batching headless.
class NullRenderBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void Render(const DrawList& list) override;
    int drawCalls() const override { return drawCalls_; }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    int framesRendered() const { return frames_; }

private:
    int frames_ = 0;
    int drawCalls_ = 0;
};
