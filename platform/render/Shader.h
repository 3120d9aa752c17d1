#pragma once
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

// The GPU programs the renderer has. Materials pick one through their shader.
enum class ShaderProgram {
    Lit,         // day: ambient + one directional light + fog
    Night,       // darker ambient, light and fog; emissive vertices (windows, lamps) glow
    Fill,        // lit; world heights above _MinY + (_MaxY - _MinY) * _Fill drawn in _TintColor (_Fill >= 1: none)
    Background,  // a full-screen vertical blend from _Color1 (bottom) to _Color0 (top)
    Unlit,       // flat colour: sprites, particles, health bars
};

// A shader asset: which program draws a material and whether it always blends. The built-in
// ones are named after their programs ("lit", "night", "fill", "background", "unlit");
// content/shaders/<name>.json declares more (`{"program": "night"}`).
class Shader final : public Object {
public:
    Shader() = default;
    Shader(const std::string& shaderName, ShaderProgram p, bool blended = false) : program(p), transparent(blended) { name = shaderName; }

    ShaderProgram program = ShaderProgram::Lit;
    bool transparent = false;  // always drawn blended, after the opaque objects

    // A built-in by program name, else content/shaders/<name>.json through the engine's
    // AssetDatabase; null when neither has it.
    static const Shader* Find(std::string_view shaderName);
    static const Shader* Builtin(ShaderProgram program);
    static bool ProgramFromName(std::string_view text, ShaderProgram& out);
    static const char* ProgramName(ShaderProgram program);

    // What a material reads for a property it does not set (the reference engine's shader
    // defaults): white colours, _Fill 1, _MinY 0, _MaxY 1; the fill shader's empty part grey.
    bool DeclaresProperty(std::string_view property) const;
    Color DefaultColor(std::string_view property) const;
    float DefaultFloat(std::string_view property) const;
};
