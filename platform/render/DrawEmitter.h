#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/render/DrawList.h"

class Material;
class Model;
class PersonPose;

// Collects what the renderers of one camera draw into buckets, one per mesh, program and
// pass, so a crowd of any size costs a handful of draw calls. Buckets keep their storage
// from frame to frame: once the scene has been seen, building a frame allocates nothing.
class DrawEmitter {
public:
    // `canvas`: the view of a screen-space canvas, whose units are pixels.
    void Begin(const Vector3& cameraPosition, const Quaternion& cameraRotation, bool canvas = false);
    // Appends this camera's batches and instances to `out` and sets the camera's range.
    void End(DrawList& out, DrawCamera& camera);

    const Vector3& cameraPosition() const { return cameraPosition_; }
    const Quaternion& cameraRotation() const { return cameraRotation_; }
    bool inCanvas() const { return canvas_; }

    void Add(DrawPass pass, ShaderProgram program, const Mesh& mesh, bool doubleSided, const DrawInstance& instance);
    // Every part of a model with a material's look; a posed model's parts ride the pose's bones.
    // `tint` multiplies the material's colour (sprite and particle colours); `shape` cuts
    // unlit quads.
    void AddModel(const Model& model, const Material& material, const Matrix4x4& world, const PersonPose* pose = nullptr,
                  const Color& tint = Color::white, SpriteShape shape = SpriteShape::Square);
    // A soft dark disc lying on the ground at `point`.
    void AddShadow(const Vector3& point, float radius);

    static DrawInstance MakeInstance(const Matrix4x4& world, const Color& color, const Color& color2, float p0 = 0, float p1 = 0,
                                     float p2 = 0, float p3 = 0);

private:
    struct Bucket {
        DrawPass pass;
        ShaderProgram program;
        const Mesh* mesh;
        bool doubleSided;
        std::vector<DrawInstance> instances;
    };

    std::vector<Bucket> buckets_;  // in the order first seen, which keeps frames stable
    std::unordered_map<uint64_t, uint32_t> index_;
    Vector3 cameraPosition_;
    Quaternion cameraRotation_;
    bool canvas_ = false;
};
