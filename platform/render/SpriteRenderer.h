#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"

// A flat coloured shape in the world: "square", "circle", "rounded" or "blob" (a soft disc),
// m_size wide and high in the object's XY plane around m_pivot (0..1; (0, 0.5) grows to the
// right, for bars). With m_faceCamera it always turns to the camera (health bars); the object
// itself is not turned. The colour multiplies the material's (the built-in unlit one when
// none is set).
class SpriteRenderer final : public Renderer {
public:
    static void Reflect(ClassBuilder& r);

    Color color() const { return m_color; }
    void SetColor(const Color& value) { m_color = value; }
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(const std::string& value) { m_sprite = value; }
    Vector2 size() const { return m_size; }
    void SetSize(const Vector2& value) { m_size = value; }
    bool faceCamera() const { return m_faceCamera; }
    void SetFaceCamera(bool value) { m_faceCamera = value; }

    // "square" and unknown names (logged once) give Square.
    static bool ShapeFromName(const std::string& name, SpriteShape& out);
    static Material& DefaultSpriteMaterial();

    bool GetWorldBounds(Vector3& min, Vector3& max) const override;
    void Emit(DrawEmitter& out) const override;

private:
    SpriteShape shape() const;

    std::string m_sprite = "square";
    Color m_color = Color::white;
    Vector2 m_size{1.0f, 1.0f};
    Vector2 m_pivot{0.5f, 0.5f};
    bool m_faceCamera = false;

    mutable std::string shapeName_;
    mutable SpriteShape shape_ = SpriteShape::Square;
    mutable bool shapeKnown_ = false;
};
