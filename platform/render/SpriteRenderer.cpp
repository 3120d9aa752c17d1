/*
 * Draws a flat coloured shape as one quad, sized, shifted by its pivot and turned either with the
 * object or to the camera. The shape comes from the sprite name, which is parsed again only when
 * it differs from the last one parsed; Emit passes it on with the matrix, the material and the
 * colour.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/render/DrawEmitter.h"
#include "platform/render/ModelLibrary.h"

void SpriteRenderer::Reflect(ClassBuilder& r) {
    Renderer::Reflect(r);
    r.Field("m_sprite", &SpriteRenderer::m_sprite)
        .Field("m_color", &SpriteRenderer::m_color)
        .Field("m_size", &SpriteRenderer::m_size)
        .Field("m_pivot", &SpriteRenderer::m_pivot)
        .Field("m_faceCamera", &SpriteRenderer::m_faceCamera);
}

// An empty name counts as a square. An unknown one returns false and leaves out as it was; shape()
// then picks the square itself.
bool SpriteRenderer::ShapeFromName(const std::string& name, SpriteShape& out) {
    if (name == "square" || name.empty()) out = SpriteShape::Square;
    else if (name == "circle") out = SpriteShape::Circle;
    else if (name == "rounded") out = SpriteShape::Rounded;
    else if (name == "blob") out = SpriteShape::Blob;
    else return false;
    return true;
}

Material& SpriteRenderer::DefaultSpriteMaterial() {
    // Made on first use and never deleted, so the reference stays valid until the process ends.
    static Material* m = [] {
        auto* made = new Material(Shader::Builtin(ShaderProgram::Unlit));
        made->name = "Sprites-Default";
        return made;
    }();
    return *m;
}

SpriteShape SpriteRenderer::shape() const {
    if (!shapeKnown_ || shapeName_ != m_sprite) {
        // Remembered before parsing, so an unknown name does not log its warning again on every
        // draw.
        shapeName_ = m_sprite;
        shapeKnown_ = true;
        if (!ShapeFromName(m_sprite, shape_)) {
            shape_ = SpriteShape::Square;
            Debug::LogWarning("SpriteRenderer on '" + gameObject()->name + "': unknown sprite '" + m_sprite +
                              "' (square, circle, rounded, blob); drawing a square");
        }
    }
    return shape_;
}

bool SpriteRenderer::GetWorldBounds(Vector3& min, Vector3& max) const {
    // Room for any turn towards the camera: the quad's half diagonal in every direction.
    const float r = 0.5f * std::sqrt(m_size.x * m_size.x + m_size.y * m_size.y) +
                    std::max(std::fabs(m_pivot.x - 0.5f) * m_size.x, std::fabs(m_pivot.y - 0.5f) * m_size.y);
    return BoundsOf({-r, -r, -r}, {r, r, r}, min, max);
}

void SpriteRenderer::Emit(DrawEmitter& out) const {
    const Transform* t = transform();
    const Quaternion turn = m_faceCamera ? out.cameraRotation() : t->rotation();
    // Applied from right to left: the quad is scaled to m_size, shifted, then turned and placed.
    // The shift is therefore in sized units: pivot (0, 0.5) with size (2, 1) gives (1, 0).
    const Matrix4x4 world = Matrix4x4::TRS(t->position(), turn, t->lossyScale()) *
                            Matrix4x4::Translate({(0.5f - m_pivot.x) * m_size.x, (0.5f - m_pivot.y) * m_size.y, 0}) *
                            Matrix4x4::Scale({m_size.x, m_size.y, 1});
    out.AddModel(ModelLibrary::Quad(), DrawMaterial(DefaultSpriteMaterial()), world, nullptr, m_color, shape());
}
