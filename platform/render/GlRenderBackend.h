#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

class GameWindow;
class Mesh;
struct DrawCamera;
struct UiDrawList;

// Draws a DrawList with OpenGL 3.3 core: every batch is one instanced draw of a mesh kept on
// the GPU, with the frame's instances streamed in one buffer; the UI's quads follow in runs
// of one texture and clip, with the canvases' models drawn in their places on a cleared
// depth buffer. The window's GL context must be current. GL is only in the .cpp.
class GlRenderBackend final : public RenderBackend {
public:
    // Null with the reason when the programs do not build.
    static std::unique_ptr<GlRenderBackend> Create(GameWindow* window, std::string& error);
    ~GlRenderBackend() override;

    const char* name() const override { return "gl"; }
    void Render(const DrawList& list) override;
    int drawCalls() const override { return drawCalls_; }
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void Finish() override;

    // Off: one draw call per instance, which is what instancing saves (the benchmark's baseline).
    void SetInstancing(bool on) { instancing_ = on; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    struct UiTexture {
        unsigned id = 0;
        uint32_t version = 0;
        bool uploaded = false;
    };

    GlRenderBackend() = default;
    bool Build(std::string& error);
    GpuMesh& MeshFor(const Mesh& mesh);
    void UploadInstances(const DrawList& list);
    // One view's batches: a camera's, or a canvas scene's among the UI.
    void DrawView(const DrawList& list, const DrawCamera& view);
    void UploadUi(const UiDrawList& ui);
    void DrawUi(const DrawList& list);

    GameWindow* window_ = nullptr;
    unsigned sceneProgram_ = 0, uiProgram_ = 0;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
    size_t uiQuadCapacity_ = 0;
    std::vector<float> uiVertices_;
    std::vector<UiTexture> uiTextures_;
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    struct Uniforms {
        int viewProjection = -1, program = -1, cameraPosition = -1, toLight = -1, light = -1, ambient = -1, fogColor = -1,
            fog = -1, uiScreen = -1, uiTexture = -1;
    } u_;
    bool instancing_ = true;
    int drawCalls_ = 0;
};
