#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Shader.h"

class Mesh;
struct UiDrawList;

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
    uint32_t firstBatch = 0;
    uint32_t batchCount = 0;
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

    void Clear();
    // Instanced draws of the 3D scene (the UI's draws are counted by the backend).
    int batchCount() const { return static_cast<int>(batches.size()); }
    uint32_t InstancesOf(const Mesh* mesh) const;
};
