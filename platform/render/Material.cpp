/*
 * Stores only the properties set on the material and falls back to the shader for the rest.
 * Setters raise revision_, and look() compares it with lookRevision_ to decide whether its cached
 * result still holds. A change that skips the revision would leave the old look in use.
 */
#include "platform/render/Material.h"

Material::Material() = default;

Material::Material(const Shader* s) : shader_(s) {}

Material* Material::CopyOf(const Material& source) {
    // shader() has already replaced a null shader, so the copy holds the built-in lit one
    // explicitly.
    auto* m = new Material(source.shader());
    m->name = source.name + " (Instance)";
    m->colors_ = source.colors_;
    m->floats_ = source.floats_;
    return m;
}

const Shader* Material::shader() const {
    const Shader* s = shader_.get();
    return s ? s : Shader::Builtin(ShaderProgram::Lit);
}

void Material::SetShader(const Shader* value) {
    shader_ = Ref<Shader>(value);
    ++revision_;
}

Color Material::GetColor(std::string_view property) const {
    for (const auto& [n, c] : colors_)
        if (n == property) return c;
    return shader()->DefaultColor(property);
}

void Material::SetColor(std::string_view property, const Color& value) {
    // Raised even when the value stays the same, which costs one rebuild of the look.
    ++revision_;
    for (auto& [n, c] : colors_)
        if (n == property) {
            c = value;
            return;
        }
    colors_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [n, f] : floats_)
        if (n == property) return f;
    return shader()->DefaultFloat(property);
}

void Material::SetFloat(std::string_view property, float value) {
    ++revision_;
    for (auto& [n, f] : floats_)
        if (n == property) {
            f = value;
            return;
        }
    floats_.emplace_back(std::string(property), value);
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& [n, c] : colors_)
        if (n == property) return true;
    for (const auto& [n, f] : floats_)
        if (n == property) return true;
    return shader()->DeclaresProperty(property);
}

// The returned reference points at the cached member, so a later rebuild changes what it shows.
const Material::Look& Material::look() const {
    // A shader asset never changes after loading, so the material's own revision is enough.
    if (lookRevision_ == revision_) return look_;
    const Shader* s = shader();
    Look l;
    l.program = s->program;
    switch (s->program) {
        case ShaderProgram::Background:
            l.color = GetColor("_Color0");
            l.color2 = GetColor("_Color1");
            break;
        case ShaderProgram::Fill:
            l.color = GetColor("_Color");
            l.color2 = GetColor("_TintColor");
            l.fill = GetFloat("_Fill");
            l.minY = GetFloat("_MinY");
            l.maxY = GetFloat("_MaxY");
            break;
        default:
            l.color = GetColor("_Color") * GetColor("_TintColor");
            break;
    }
    // Only the first colour's alpha counts: _Color alpha 0.5 times _TintColor alpha 1 gives 0.5,
    // so the material is transparent even if its shader is not.
    l.transparent = s->transparent || l.color.a < 0.999f;
    look_ = l;
    lookRevision_ = revision_;
    return look_;
}
