#pragma once
#include <string>

#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

class Model;
class ParticleSystem;

enum class ParticleSystemRenderMode { Billboard, HorizontalBillboard, Mesh };
inline const EnumNameTable& ReflectEnum(ParticleSystemRenderMode) {
    static const EnumNameTable names{{"Billboard", 0}, {"HorizontalBillboard", 1}, {"Mesh", 2}};
    return names;
}
// Which way a billboard quad faces: the camera (View), or turned by the particle's own 3D
// rotation in the world (World) or in the system's frame (Local), as splat marks lie.
enum class ParticleSystemRenderSpace { View, World, Local };
inline const EnumNameTable& ReflectEnum(ParticleSystemRenderSpace) {
    static const EnumNameTable names{{"View", 0}, {"World", 1}, {"Local", 2}};
    return names;
}

// Draws the live particles of the ParticleSystem on the same object: quads facing the camera
// (confetti, sparks) or turned by their 3D rotation (splat marks, alignment World), quads lying
// flat turned about the vertical only, or a model per particle (chips), turned by each
// particle's rotation. Each particle's colour multiplies the material's (the built-in unlit
// one when none is set); its size scales the quad or model, and a size of 0 draws nothing.
// Under a screen-space canvas (confetti on a window) sizes scale with the hierarchy; simulate
// such systems in Local space, so speeds and shapes are in canvas units too.
class ParticleSystemRenderer final : public Renderer {
public:
    static void Reflect(ClassBuilder& r);

    ParticleSystemRenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(ParticleSystemRenderMode value) { m_renderMode = value; }
    const std::string& mesh() const { return m_mesh; }
    void SetMesh(const std::string& value) { m_mesh = value; }
    ParticleSystemRenderSpace alignment() const { return m_renderAlignment; }
    void SetAlignment(ParticleSystemRenderSpace value) { m_renderAlignment = value; }

    bool GetWorldBounds(Vector3& min, Vector3& max) const override;
    void Emit(DrawEmitter& out) const override;

private:
    const ParticleSystem* system() const;
    const Model* model() const;

    ParticleSystemRenderMode m_renderMode = ParticleSystemRenderMode::Billboard;
    ParticleSystemRenderSpace m_renderAlignment = ParticleSystemRenderSpace::View;
    std::string m_mesh = "cube";
    std::string m_sprite = "square";

    mutable Ref<ParticleSystem> system_;
    mutable std::string resolvedName_;
    mutable const Model* model_ = nullptr;
    mutable bool resolved_ = false;
};
