/*
 * Builds materials, shaders and models from JSON text. Each loader parses the text, checks the
 * top-level keys, then fills a new object while gathering problems in `errors`, so one load can
 * report several mistakes. Only an empty list at the end releases the object to the caller;
 * otherwise its unique_ptr destroys it. The helpers for keys, colours and vectors add their own
 * errors, which is why callers often ignore their results.
 */
#include "platform/render/RenderAssetLoader.h"

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentPath.h"
#include "platform/core/JsonReader.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/Shader.h"

namespace {

using Json = nlohmann::json;

// A syntax error stops the load at once, as there is no tree to look through for more problems.
bool Parse(const std::string& text, Json& out, std::vector<ContentError>& errors) {
    std::string problem;
    if (JsonReader::Parse(text, out, problem)) return true;
    errors.push_back({{}, {}, problem});
    return false;
}

// Unknown keys are errors, so a typo never turns silently into a default.
bool KnownKeys(const Json& j, const std::string& path, std::initializer_list<const char*> keys, const char* what,
               std::vector<ContentError>& errors) {
    if (!j.is_object()) {
        errors.push_back({{}, path, std::string("expected ") + what + " (an object)"});
        return false;
    }
    for (const auto& item : j.items()) {
        bool known = false;
        // The comparison is by content, since item.key() is a std::string, and is case-sensitive:
        // "Shader" does not match "shader".
        for (const char* k : keys) known = known || item.key() == k;
        if (known) continue;
        std::string list;
        for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        errors.push_back({{}, ContentPath::Pointer(path, item.key()), "unknown key '" + item.key() + "' in " + what + " (known: " + list + ")"});
    }
    // True means only that `j` is an object. Unknown keys are already in `errors`, so the caller
    // can read on, find further problems and still refuse the file at the end.
    return true;
}

// A string is tried as hex and an array as three or four numbers; whatever fails either way falls
// through to the one message at the bottom. Array values are taken as they are, without a range
// check, and [1, 0.5, 0] gets alpha 1.
bool ReadColor(const Json& j, const std::string& path, Color& out, std::vector<ContentError>& errors) {
    if (j.is_string()) {
        if (Color::TryParseHex(j.get<std::string>(), out)) return true;
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Each element's type is checked before the conversion because nlohmann's get<float>()
        // throws on a value such as a string.
        bool numbers = true;
        for (const Json& v : j) numbers = numbers && v.is_number();
        if (numbers) {
            out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
            return true;
        }
    }
    errors.push_back({{}, path, "expected a colour: \"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a]"});
    return false;
}

// With `allowNumber`, a single number fills all three axes: 2 gives (2, 2, 2). When the value is
// refused, `out` keeps what the caller put there, so defaults survive.
bool ReadVector(const Json& j, const std::string& path, Vector3& out, bool allowNumber, std::vector<ContentError>& errors) {
    if (allowNumber && j.is_number()) {
        const float f = j.get<float>();
        out = {f, f, f};
        return true;
    }
    // The size is tested before the indexing: operator[] on a const array does no bounds check.
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }
    errors.push_back({{}, path, allowNumber ? "expected [x, y, z] or one number" : "expected [x, y, z]"});
    return false;
}

}  // namespace

Object* RenderAssetLoader::LoadMaterial(AssetDatabase& database, const std::string&, const std::string& fileText,
                                        std::vector<ContentError>& errors) {
    Json j;
    if (!Parse(fileText, j, errors)) return nullptr;
    if (!KnownKeys(j, "", {"shader", "colors", "floats"}, "a material", errors)) return nullptr;
    auto material = std::make_unique<Material>();
    if (auto it = j.find("shader"); it != j.end()) {
        const Shader* shader = nullptr;
        if (!it->is_string()) {
            errors.push_back({{}, "/shader", "expected a shader name (\"lit\") or reference (\"@shaders/night\")"});
        } else {
            const std::string ref = it->get<std::string>();
            ShaderProgram p;
            // Built-in names are tried first, and only other text starting with '@' goes to the
            // database. The dynamic_cast yields null when the loaded asset is of another kind, so
            // that case ends in the same error as a name nobody knows.
            if (Shader::ProgramFromName(ref, p))
                shader = Shader::Builtin(p);
            else if (!ref.empty() && ref.front() == '@')
                shader = dynamic_cast<const Shader*>(database.Load(ref));
            if (!shader)
                errors.push_back({{}, "/shader", "no shader '" + ref + "' (built in: lit, night, fill, background, unlit; or \"@shaders/<name>\")"});
        }
        // The pointer can be null here after an error, but then `errors` is not empty and the
        // material is never handed out.
        material->SetShader(shader);
    }
    // Property names are free, so the keys are not checked against a list as the top-level ones
    // are. A bad colour is skipped and reported under its own path, and the rest are still read.
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) errors.push_back({{}, "/colors", "expected an object of colours by property name"});
        else
            for (const auto& item : it->items()) {
                Color c;
                if (ReadColor(item.value(), ContentPath::Pointer("/colors", item.key()), c, errors)) material->SetColor(item.key(), c);
            }
    }
    if (auto it = j.find("floats"); it != j.end()) {
        if (!it->is_object()) errors.push_back({{}, "/floats", "expected an object of numbers by property name"});
        else
            for (const auto& item : it->items()) {
                if (!item.value().is_number())
                    errors.push_back({{}, ContentPath::Pointer("/floats", item.key()), "expected a number"});
                else
                    material->SetFloat(item.key(), item.value().get<float>());
            }
    }
    // The test covers the whole list, including anything in it before the call, so the caller has
    // to pass an empty one. release() gives the caller ownership.
    return errors.empty() ? material.release() : nullptr;
}

Object* RenderAssetLoader::LoadShader(AssetDatabase&, const std::string&, const std::string& fileText, std::vector<ContentError>& errors) {
    Json j;
    if (!Parse(fileText, j, errors)) return nullptr;
    if (!KnownKeys(j, "", {"program", "transparent"}, "a shader", errors)) return nullptr;
    auto shader = std::make_unique<Shader>();
    auto it = j.find("program");
    if (it == j.end()) {
        // Reported at the root because there is no value to point at; a wrong value is reported at
        // /program instead.
        errors.push_back({{}, "", "missing 'program' (lit, night, fill, background or unlit)"});
    } else if (!it->is_string() || !Shader::ProgramFromName(it->get<std::string>(), shader->program)) {
        errors.push_back({{}, "/program", "expected one of lit, night, fill, background, unlit"});
    }
    // Optional: without the key the Shader keeps its own default.
    if (auto t = j.find("transparent"); t != j.end()) {
        if (!t->is_boolean()) errors.push_back({{}, "/transparent", "expected true or false"});
        else shader->transparent = t->get<bool>();
    }
    return errors.empty() ? shader.release() : nullptr;
}

Object* RenderAssetLoader::LoadModel(AssetDatabase&, const std::string& name, const std::string& fileText, std::vector<ContentError>& errors) {
    Json j;
    if (!Parse(fileText, j, errors)) return nullptr;
    if (!KnownKeys(j, "", {"parts"}, "a model", errors)) return nullptr;
    auto it = j.find("parts");
    // The load stops here, since without a filled array there are no parts to check.
    if (it == j.end() || !it->is_array() || it->empty()) {
        errors.push_back({{}, "/parts", "expected a list of parts (at least one)"});
        return nullptr;
    }
    auto model = std::make_unique<Model>(name);
    Mesh& mesh = model->PartFor(-1);
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& part = (*it)[i];
        const std::string path = "/parts/" + std::to_string(i);
        // Skips only a part that is not an object. One with an unknown key is still read, so its
        // other mistakes are reported in the same run.
        if (!KnownKeys(part, path, {"shape", "position", "rotation", "scale", "color", "tint", "emissive"}, "a part", errors)) continue;
        // These defaults stand for keys left out: no offset, no turn, original size. A refused
        // value also leaves its default, but its error keeps the model from being returned.
        Vector3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
        Mesh::Paint paint;
        if (auto v = part.find("position"); v != part.end()) ReadVector(*v, path + "/position", position, false, errors);
        if (auto v = part.find("rotation"); v != part.end()) ReadVector(*v, path + "/rotation", rotation, false, errors);
        // Only scale accepts a single number, for uniform scaling; position and rotation need all
        // three.
        if (auto v = part.find("scale"); v != part.end()) ReadVector(*v, path + "/scale", scale, true, errors);
        if (auto v = part.find("color"); v != part.end()) ReadColor(*v, path + "/color", paint.color, errors);
        if (auto v = part.find("tint"); v != part.end()) {
            if (v->is_boolean()) paint.tint = v->get<bool>();
            else errors.push_back({{}, path + "/tint", "expected true or false"});
        }
        if (auto v = part.find("emissive"); v != part.end()) {
            if (v->is_number()) paint.emissive = v->get<float>();
            else errors.push_back({{}, path + "/emissive", "expected a number (0..1)"});
        }
        const Matrix4x4 at = Matrix4x4::TRS(position, Quaternion::Euler(rotation), scale);
        auto shape = part.find("shape");
        // A missing shape, or one that is not a string, matches none of the names below and gets
        // the same error as a misspelt one.
        const std::string s = shape != part.end() && shape->is_string() ? shape->get<std::string>() : "";
        if (s == "box") mesh.AddBox(at, paint);
        else if (s == "sphere") mesh.AddSphere(at, paint);
        else if (s == "cylinder") mesh.AddCylinder(at, paint);
        else if (s == "capsule") mesh.AddCapsule(at, paint);
        else if (s == "cone") mesh.AddCone(at, paint);
        else if (s == "plane") mesh.AddPlane(at, paint);
        else if (s == "quad") mesh.AddQuad(at, paint);
        else errors.push_back({{}, path + "/shape", "expected one of box, sphere, cylinder, capsule, cone, plane, quad"});
    }
    // Runs after the loop, once every shape has been added, as the bounds depend on all of them.
    model->FitBounds();
    return errors.empty() ? model.release() : nullptr;
}
