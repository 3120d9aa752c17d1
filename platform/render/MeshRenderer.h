#pragma once
#include <string>

#include "platform/render/Renderer.h"

class Model;

// Draws a model by name: a built-in primitive ("cube", "sphere", "capsule", "cylinder",
// "plane", "quad", "cone", "person") or a content model ("car" is content/models/car.json).
// A name that names nothing draws nothing and logs once.
class MeshRenderer final : public Renderer {
public:
    static void Reflect(ClassBuilder& r);

    const std::string& mesh() const { return m_mesh; }
    void SetMesh(const std::string& value) { m_mesh = value; }
    const Model* model() const;

    bool GetWorldBounds(Vector3& min, Vector3& max) const override;
    void Emit(DrawEmitter& out) const override;

private:
    std::string m_mesh = "cube";

    mutable std::string resolvedName_;  // m_mesh when model_ was looked up
    mutable const Model* model_ = nullptr;
    mutable bool resolved_ = false;
};
