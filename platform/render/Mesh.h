#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/render/Matrix4x4.h"

// One vertex of the low-poly look: no textures, the colour is in the vertex. `color.a` says
// how much the material's colour tints it (1: fully, 0: keeps its own colour, e.g. skin),
// `emissive` how much it glows under the night shader (lit windows, headlights).
struct MeshVertex {
    float position[3];
    float normal[3];
    float color[4];
    float emissive;
};

// Triangles of one piece of geometry, built on the CPU from primitive shapes. Triangles are
// wound clockwise seen from outside (the left-handed convention); the builder fixes the
// order itself from each face's outward normal, so mirrored placements stay correct.
class Mesh {
public:
    // How the shapes added next are painted.
    struct Paint {
        Color color = Color::white;
        bool tint = true;  // the material's colour multiplies this colour
        float emissive = 0.0f;
    };

    explicit Mesh(std::string name);

    const std::string& name() const { return name_; }
    uint32_t id() const { return id_; }  // unique in the process; the GL backend keys buffers by it
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    bool empty() const { return indices_.empty(); }

    // Unit shapes centred on the origin (as the reference engine's primitives), placed by `at`.
    void AddBox(const Matrix4x4& at, const Paint& paint);                       // 1 x 1 x 1
    void AddSphere(const Matrix4x4& at, const Paint& paint, int segments = 12, int rings = 8);  // diameter 1
    void AddCylinder(const Matrix4x4& at, const Paint& paint, int segments = 12);  // height 2, radius 0.5
    // Height and radius of the whole capsule along Y (the reference capsule is 2 and 0.5).
    void AddCapsule(const Matrix4x4& at, const Paint& paint, float height = 2.0f, float radius = 0.5f, int segments = 12);
    void AddPlane(const Matrix4x4& at, const Paint& paint);  // 10 x 10 in XZ, facing up
    void AddQuad(const Matrix4x4& at, const Paint& paint);   // 1 x 1 in XY, facing -Z (the camera)
    void AddCone(const Matrix4x4& at, const Paint& paint, int segments = 12);  // base radius 0.5 at y = 0, tip at y = 1

private:
    uint32_t AddVertex(const Matrix4x4& at, const Vector3& position, const Vector3& normal, const Paint& paint);
    // Adds a triangle, swapping two corners when needed so it faces along its vertex normals.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void AddRing(const Matrix4x4& at, const Paint& paint, float y0, float y1, float r0, float r1, int segments, bool smooth);

    std::string name_;
    uint32_t id_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    Vector3 boundsMin_{0, 0, 0};
    Vector3 boundsMax_{0, 0, 0};
};
