#pragma once
#include <cstdint>
#include <vector>

class DrawList;

// Where a frame's draw list goes: the GPU (GlRenderBackend) or nowhere (NullRenderBackend,
// for tests and headless runs, which still get visibility, and the draw list when asked).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // False: the frames are not drawn nor looked at, so the renderer builds no draw list (no
    // poses, batches or UI quads); it still works out what each camera sees (isVisible).
    virtual bool wantsDrawList() const { return true; }
    virtual void Render(const DrawList& list) = 0;
    // Draw calls of the last Render: the scene's instanced batches plus the UI's runs.
    virtual int drawCalls() const = 0;
    // The frame just rendered (before it is presented), RGBA, top row first; false headless.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // Waits until the GPU has drawn everything submitted (benchmarks: so one frame's submission
    // is not charged with waiting for the last one).
    virtual void Finish() {}
};
