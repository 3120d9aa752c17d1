#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Shader.h"
#include "platform/ui/UiDrawList.h"

class Mesh;

// Sprite and particle outlines, cut out in the unlit program from the quad's own coordinates.
enum class SpriteShape { Square = 0, Circle = 1, Rounded = 2, Blob = 3 };

// The order of drawing within a camera: full-screen backgrounds, opaque geometry, blob
// shadows on top of it, then everything that blends (depth tested, not written).
enum class DrawPass : uint8_t { Background = 0, Opaque = 1, Shadow = 2, Transparent = 3 };
inline constexpr int kDrawPassCount = 4;

// One copy of a mesh: the rows of its 3x4 world matrix and what its program reads.
struct DrawInstance {
    float row0[4], row1[4], row2[4];
    float color[4];
    float color2[4];
    float params[4];  // fill: level, minY, maxY; unlit: shape
};

// Instances of one mesh drawn by one program in one pass: one instanced draw call.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    ShaderProgram program = ShaderProgram::Lit;
    DrawPass pass = DrawPass::Opaque;
    bool doubleSided = false;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

// What a camera sees this frame.
struct DrawCamera {
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 position;
    bool clearColor = true;
    Color background = Color::black;
    bool fog = true;  // the views of canvases have no air between the eye and the model
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
};

// Renderers under a screen-space canvas that sit side by side among its UI elements: drawn
// after quads [0, atQuad) of the UI and before the rest, on a cleared depth buffer, through
// the canvas's own view (its units are screen pixels), so hierarchy order decides what
// covers what, as for the UI itself.
struct DrawCanvasScene {
    uint32_t atQuad = 0;
    DrawCamera camera;
    bool hasClip = false;  // a RectMask2D above them: scissored like the quads
    UiRect clip;
};

// One step of drawing the UI: a run of quads [first, end) sharing a texture and a clip (one
// draw call), or canvasScenes[scene].
struct UiDrawStep {
    enum class Kind : uint8_t { Quads, Scene };
    Kind kind = Kind::Quads;
    uint32_t first = 0, end = 0;
    uint32_t scene = 0;
};

// The scene's light and air, shared by every camera.
struct DrawEnvironment {
    Color ambient{0.4f, 0.4f, 0.45f, 1.0f};
    Vector3 toLight{0.3f, 0.8f, -0.5f};  // unit vector towards the light
    Color light = Color::white;          // colour times intensity
    bool fog = false;
    int fogMode = 0;  // FogMode as int: 0 linear, 1 exponential, 2 exponential squared
    Color fogColor = Color::gray;
    float fogStart = 0.0f, fogEnd = 300.0f, fogDensity = 0.01f;
};

// The whole frame for a backend: cameras in drawing order, their batches, one array of
// instances, and the UI on top. Rebuilt every frame into the same storage.
class DrawList {
public:
    int width = 0;
    int height = 0;
    DrawEnvironment environment;
    std::vector<DrawCamera> cameras;
    std::vector<DrawBatch> batches;
    std::vector<DrawInstance> instances;
    const UiDrawList* ui = nullptr;
    std::vector<DrawCanvasScene> canvasScenes;  // in UI order, each with its own batches

    void Clear();
    // The UI in drawing order, with the canvas scenes in their places; both backends draw
    // (or count) by it.
    template <class F>
    void ForEachUiStep(F&& step) const;
    // Two quads that one draw call can take: one texture, one clip.
    static bool SameRun(const UiQuad& a, const UiQuad& b);
    // Instanced draws of the 3D scene (the UI's draws are counted by the backend).
    int batchCount() const { return static_cast<int>(batches.size()); }
    uint32_t InstancesOf(const Mesh* mesh) const;
};

template <class F>
void DrawList::ForEachUiStep(F&& step) const {
    const uint32_t quads = ui ? static_cast<uint32_t>(ui->quads.size()) : 0;
    const uint32_t scenes = static_cast<uint32_t>(canvasScenes.size());
    uint32_t start = 0, scene = 0;
    while (start < quads || scene < scenes) {
        if (scene < scenes && (canvasScenes[scene].atQuad <= start || start >= quads)) {
            step(UiDrawStep{UiDrawStep::Kind::Scene, 0, 0, scene});
            ++scene;
            continue;
        }
        const uint32_t stop = scene < scenes ? canvasScenes[scene].atQuad : quads;
        uint32_t end = start + 1;
        while (end < stop && SameRun(ui->quads[start], ui->quads[end])) ++end;
        step(UiDrawStep{UiDrawStep::Kind::Quads, start, end, 0});
        start = end;
    }
}
