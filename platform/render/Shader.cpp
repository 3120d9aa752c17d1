/*
 * Ties shader names to GPU programs and answers which properties a program has and what they
 * default to. A lookup by name tries the built-in shaders first and only then the engine's
 * AssetDatabase, so the built-in names resolve even when no engine is running. The name table and
 * the list of built-in objects are kept separately and have to cover the same programs.
 */
#include "platform/render/Shader.h"

#include <array>

#include "platform/content/AssetDatabase.h"
#include "platform/core/Engine.h"

namespace {
struct ProgramInfo {
    ShaderProgram program;
    const char* name;
};
// Searched in both directions, by name and by program. A new program needs an entry here and an
// object in Builtin; without them its name reads "?" and Builtin hands out the lit shader.
constexpr std::array<ProgramInfo, 5> kPrograms{{{ShaderProgram::Lit, "lit"},
                                                {ShaderProgram::Night, "night"},
                                                {ShaderProgram::Fill, "fill"},
                                                {ShaderProgram::Background, "background"},
                                                {ShaderProgram::Unlit, "unlit"}}};
}  // namespace

// An unknown name leaves out as it was.
bool Shader::ProgramFromName(std::string_view text, ShaderProgram& out) {
    for (const ProgramInfo& p : kPrograms)
        if (text == p.name) {
            out = p.program;
            return true;
        }
    return false;
}

const char* Shader::ProgramName(ShaderProgram program) {
    for (const ProgramInfo& p : kPrograms)
        if (p.program == program) return p.name;
    return "?";
}

const Shader* Shader::Builtin(ShaderProgram program) {
    // Never freed: materials anywhere may point at them until the process ends.
    static const std::array<const Shader*, 5> builtins{
        new Shader("lit", ShaderProgram::Lit), new Shader("night", ShaderProgram::Night), new Shader("fill", ShaderProgram::Fill),
        new Shader("background", ShaderProgram::Background), new Shader("unlit", ShaderProgram::Unlit, true)};
    for (const Shader* s : builtins)
        if (s->program == program) return s;
    return builtins[0];
}

// A built-in name wins over an asset of the same name. An empty name gives null without a database
// lookup, and the cast turns an asset of another type into null as well.
const Shader* Shader::Find(std::string_view shaderName) {
    ShaderProgram p;
    if (ProgramFromName(shaderName, p)) return Builtin(p);
    if (shaderName.empty()) return nullptr;
    Engine* engine = Engine::CurrentOrNull();
    AssetDatabase* db = engine ? engine->GetSubsystem<AssetDatabase>() : nullptr;
    if (!db) return nullptr;
    return dynamic_cast<const Shader*>(db->Load("@shaders/" + std::string(shaderName)));
}

bool Shader::DeclaresProperty(std::string_view property) const {
    switch (program) {
        case ShaderProgram::Background: return property == "_Color0" || property == "_Color1";
        case ShaderProgram::Fill:
            return property == "_Color" || property == "_TintColor" || property == "_Fill" || property == "_MinY" || property == "_MaxY";
        default: return property == "_Color" || property == "_TintColor";
    }
}

Color Shader::DefaultColor(std::string_view property) const {
    if (program == ShaderProgram::Fill && property == "_TintColor") return {0.5f, 0.5f, 0.5f, 1.0f};
    return Color::white;
}

float Shader::DefaultFloat(std::string_view property) const {
    if (property == "_Fill" || property == "_MaxY") return 1.0f;
    return 0.0f;
}
