#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/render/Shader.h"

// A material asset: a shader and named colour and float properties ("_Color", "_TintColor",
// "_Fill", "_MinY", "_MaxY", "_Color0", "_Color1", or any other name). Loaded from
// content/materials/<name>.json ("@materials/day"), made by code, or copied per renderer by
// Renderer::material(). A property not set reads the shader's default.
class Material final : public Object {
public:
    Material();
    explicit Material(const Shader* shader);
    // A copy with the same shader and properties, named "<name> (Instance)".
    static Material* CopyOf(const Material& source);

    const Shader* shader() const;  // never null: the built-in lit shader when none is set
    void SetShader(const Shader* value);

    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // Set on this material, or declared by its shader.
    bool HasProperty(std::string_view property) const;

    // The reference engine's shortcut for "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

    // What the renderer draws with, rebuilt only after a change.
    struct Look {
        ShaderProgram program = ShaderProgram::Lit;
        bool transparent = false;
        Color color = Color::white;   // _Color x _TintColor; the fill's full part; the background's top
        Color color2 = Color::white;  // the fill's empty part; the background's bottom
        float fill = 1.0f, minY = 0.0f, maxY = 1.0f;
    };
    const Look& look() const;
    uint32_t revision() const { return revision_; }

private:
    Ref<Shader> shader_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    uint32_t revision_ = 1;
    mutable uint32_t lookRevision_ = 0;
    mutable Look look_;
};
