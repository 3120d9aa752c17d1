#include "platform/content/ContentBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentPath.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonReader.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

// ordered_json keeps the file's key order, so errors come out in reading order.
using Json = nlohmann::ordered_json;

namespace {

// Deeper hierarchies are a mistake in a file, and they would only eat the stack.
constexpr int kMaxDepth = 200;

struct Document {
    bool missing = false;
    std::optional<ContentError> parseError;
    Json root;
};

// Where a piece of JSON was written: errors name its file, and reference paths in it are
// relative to its root (a prefab file) or start at one of its roots (a scene file).
struct FileContext {
    std::string file;
    bool isScene = false;
    GameObject* root = nullptr;
    std::unordered_map<std::string, GameObject*> sceneRoots;  // by name; the first of a name wins
};

// One step from a component down to a value: a field of the component or of a record
// (field set), or an element of a list.
struct FieldStep {
    const FieldInfo* field = nullptr;
    size_t index = 0;
    bool operator==(const FieldStep&) const = default;
};

// A reference read from a file, set once the whole tree exists. It is found again by its
// steps rather than by address, because a later override may resize a list on the way.
struct PendingRef {
    size_t order = 0;  // resolved in reading order, so errors come out in that order too
    Component* owner = nullptr;
    std::vector<FieldStep> steps;
    const TypeDesc* type = nullptr;
    std::string text;
    const FileContext* context = nullptr;
    std::string path;
};

// One build of one file (and the prefabs it nests) into one scene.
struct Pass {
    Scene& scene;
    std::vector<ContentError>& errors;
    std::deque<FileContext> contexts;  // stable addresses for PendingRef::context
    std::unordered_map<Component*, std::vector<PendingRef>> refs;  // by owner: overrides drop them fast
    size_t refCount = 0;
    std::vector<std::string> chain;  // the prefabs being instanced, outermost first
    // Roots stay inactive until the end, so that setting a behaviour's enabled flag cannot
    // wake it up early; second: the activity the file asks for.
    std::vector<std::pair<GameObject*, bool>> heldRoots;
};

struct Target {
    Object* object = nullptr;
    std::string problem;
};

std::string Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::string: return "string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer " + v.dump();
        case Json::value_t::number_float: return "number " + v.dump();
        case Json::value_t::object: return "object";
        case Json::value_t::array: {
            bool numbers = std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
            std::string n = std::to_string(v.size());
            return numbers ? "array of " + n + " numbers" : "array of " + n + " values, not all numbers";
        }
        default: return "an unreadable value";
    }
}

std::string Index(size_t i) { return std::to_string(i); }

// Floats of an array made only of numbers.
std::optional<std::vector<float>> Floats(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<float> out;
    for (const Json& e : v) {
        if (!e.is_number()) return std::nullopt;
        out.push_back(e.get<float>());
    }
    return out;
}

std::pair<std::string, std::string> SplitType(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return {text, {}};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}

void* Navigate(Component* owner, const std::vector<FieldStep>& steps) {
    void* p = static_cast<Object*>(owner);
    const TypeDesc* type = nullptr;
    for (const FieldStep& step : steps) {
        if (step.field) {
            p = step.field->access(p);
            type = step.field->type;
        } else {
            if (!type || type->kind != FieldKind::List || step.index >= type->size(p)) return nullptr;
            p = type->at(p, step.index);
            type = type->element;
        }
    }
    return p;
}

// What a reference field takes from the object a path or an asset name led to: with a
// type name, that component; without, the object itself when the field accepts it, else
// its first component that the field accepts.
Target PickTarget(const TypeDesc& type, Object* base, const std::string& typeName, const std::string& where) {
    auto* go = dynamic_cast<GameObject*>(base);
    if (!typeName.empty()) {
        const ClassInfo* cls = ComponentFactory::Find(typeName);
        if (!cls || !cls->isComponent) return {nullptr, "unknown component type " + Quote(typeName)};
        if (!go) return {nullptr, Quote(where) + " is not an object; it has no components"};
        Component* c = go->GetComponent(*cls);
        if (!c) return {nullptr, "expected a " + typeName + " at " + Quote(where) + " but it has none"};
        if (!type.accepts(c))
            return {nullptr, "expected a " + type.typeName + " at " + Quote(where + ":" + typeName) + " but it is a " +
                                 c->GetClass().name};
        return {c, {}};
    }
    if (type.accepts(base)) return {base, {}};
    if (go) {
        for (const auto& c : go->components())
            if (type.accepts(c.get())) return {c.get(), {}};
        return {nullptr, "expected a " + type.typeName + " at " + Quote(where) + " but it has none"};
    }
    return {nullptr, "expected a " + type.typeName + " at " + Quote(where) + " but it is a " + DemangledTypeName(typeid(*base))};
}

}  // namespace

struct ContentBuilder::Impl {
    explicit Impl(AssetDatabase& database) : db(database) {}

    AssetDatabase& db;
    std::map<std::string, Document> documents;

    const Document& Doc(const std::string& name) {
        auto it = documents.find(name);
        if (it != documents.end()) return it->second;
        Document d;
        std::string problem;
        if (auto text = db.ReadContentFile(name, problem)) {
            if (!JsonReader::Parse(*text, d.root, problem)) d.parseError = ContentError{ContentPath::FileOf(name), {}, problem};
        } else if (!problem.empty()) {
            d.parseError = ContentError{ContentPath::FileOf(name), {}, problem};
        } else {
            d.missing = true;
        }
        return documents.emplace(name, std::move(d)).first->second;
    }

    static void Fail(Pass& pass, const std::string& file, const std::string& path, const std::string& message) {
        ContentError e{file, path, message};
        if (std::find(pass.errors.begin(), pass.errors.end(), e) == pass.errors.end()) pass.errors.push_back(std::move(e));
    }
    static void Fail(Pass& pass, const FileContext& ctx, const std::string& path, const std::string& message) {
        Fail(pass, ctx.file, path, message);
    }

    static bool CheckObject(Pass& pass, const Json& j, const std::string& ptr, const FileContext& ctx, const char* what) {
        if (j.is_object()) return true;
        Fail(pass, ctx, ptr, std::string("expected ") + what + ", got " + Describe(j));
        return false;
    }

    static void CheckKeys(Pass& pass, const Json& j, const std::string& ptr, const FileContext& ctx,
                          std::initializer_list<std::string_view> allowed) {
        for (const auto& item : j.items()) {
            if (std::find(allowed.begin(), allowed.end(), item.key()) != allowed.end()) continue;
            std::string list;
            for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            Fail(pass, ctx, ContentPath::Pointer(ptr, item.key()), "unknown key " + Quote(item.key()) + " (expected one of " + list + ")");
        }
    }

    static void SetActive(Pass& pass, GameObject* go, bool value) {
        for (auto& [held, wanted] : pass.heldRoots)
            if (held == go) {
                wanted = value;
                return;
            }
        go->SetActive(value);
    }

    static void ReleaseHeld(Pass& pass) {
        for (auto& [go, wanted] : pass.heldRoots) go->SetActive(wanted);
        pass.heldRoots.clear();
    }

    // ---- objects -------------------------------------------------------------------------

    GameObject* BuildObject(Pass& pass, const Json& j, const std::string& ptr, FileContext& ctx, Transform* parent, int depth) {
        if (depth > kMaxDepth) {
            Fail(pass, ctx, ptr, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
            return nullptr;
        }
        if (!CheckObject(pass, j, ptr, ctx, "an object")) return nullptr;
        if (j.contains("prefab")) return BuildInstance(pass, j, ptr, ctx, parent, depth);
        CheckKeys(pass, j, ptr, ctx, {"name", "tag", "layer", "active", "transform", "components", "children"});
        if (!j.contains("name")) Fail(pass, ctx, ptr, "missing key 'name'");

        GameObject* go = GameObject::Create("GameObject", &pass.scene);
        if (parent) {
            go->transform()->SetParent(parent, false);
        } else {
            go->SetActive(false);
            pass.heldRoots.emplace_back(go, true);
        }
        ApplyProperties(pass, j, ptr, ctx, go);
        if (j.contains("components")) AddComponents(pass, j["components"], ptr + "/components", ctx, go);
        if (j.contains("children")) AddChildren(pass, j["children"], ptr + "/children", ctx, go, depth);
        return go;
    }

    GameObject* BuildInstance(Pass& pass, const Json& j, const std::string& ptr, FileContext& ctx, Transform* parent, int depth) {
        CheckKeys(pass, j, ptr, ctx,
                  {"prefab", "name", "tag", "layer", "active", "transform", "overrides", "components", "children"});
        const std::string at = ptr + "/prefab";
        const Json& ref = j["prefab"];
        if (!ref.is_string()) {
            Fail(pass, ctx, at, "expected a prefab name (string), got " + Describe(ref));
            return nullptr;
        }
        const std::string name = ref.get<std::string>();
        if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
            Fail(pass, ctx, at, problem);
            return nullptr;
        }
        if (ContentPath::KindOf(name) != "prefabs" || name == "prefabs") {
            Fail(pass, ctx, at, Quote(name) + " is not a prefab; prefabs live in prefabs/");
            return nullptr;
        }
        if (std::find(pass.chain.begin(), pass.chain.end(), name) != pass.chain.end()) {
            std::vector<std::string> cycle(std::find(pass.chain.begin(), pass.chain.end(), name), pass.chain.end());
            cycle.push_back(name);
            Fail(pass, ctx, at, "prefab cycle: " + Joined(cycle, " -> "));
            return nullptr;
        }
        const Document& doc = Doc(name);
        if (doc.missing) {
            Fail(pass, ctx, at, "missing file " + Quote(ContentPath::FileOf(name)));
            return nullptr;
        }
        if (doc.parseError) {
            Fail(pass, doc.parseError->file, doc.parseError->path, doc.parseError->message);
            return nullptr;
        }

        FileContext& nested = pass.contexts.emplace_back();
        nested.file = ContentPath::FileOf(name);
        pass.chain.push_back(name);
        GameObject* root = BuildObject(pass, doc.root, "", nested, parent, depth + 1);
        pass.chain.pop_back();
        nested.root = root;
        if (!root) return nullptr;

        ApplyProperties(pass, j, ptr, ctx, root);
        if (j.contains("overrides")) ApplyOverrides(pass, j["overrides"], ptr + "/overrides", ctx, root, name);
        if (j.contains("components")) AddComponents(pass, j["components"], ptr + "/components", ctx, root);
        if (j.contains("children")) AddChildren(pass, j["children"], ptr + "/children", ctx, root, depth);
        return root;
    }

    // name, tag, layer, active and transform, where present; the caller has checked the keys.
    void ApplyProperties(Pass& pass, const Json& j, const std::string& ptr, const FileContext& ctx, GameObject* go) {
        if (j.contains("name")) {
            const Json& v = j["name"];
            if (v.is_string()) go->name = v.get<std::string>();
            else Fail(pass, ctx, ptr + "/name", "expected string, got " + Describe(v));
        }
        if (j.contains("tag")) {
            const Json& v = j["tag"];
            if (v.is_string()) go->tag = v.get<std::string>();
            else Fail(pass, ctx, ptr + "/tag", "expected string, got " + Describe(v));
        }
        if (j.contains("layer")) {
            const Json& v = j["layer"];
            const std::string at = ptr + "/layer";
            if (v.is_string()) {
                int layer = LayerMask::NameToLayer(v.get<std::string>());
                if (layer < 0) Fail(pass, ctx, at, "unknown layer " + Quote(v.get<std::string>()));
                else go->layer = layer;
            } else if (v.is_number_integer()) {
                int64_t layer = v.get<int64_t>();
                if (layer < 0 || layer >= LayerMask::kLayerCount) Fail(pass, ctx, at, "layer " + v.dump() + " is out of range 0..31");
                else go->layer = static_cast<int>(layer);
            } else {
                Fail(pass, ctx, at, "expected a layer name or number, got " + Describe(v));
            }
        }
        if (j.contains("active")) {
            const Json& v = j["active"];
            if (v.is_boolean()) SetActive(pass, go, v.get<bool>());
            else Fail(pass, ctx, ptr + "/active", "expected bool, got " + Describe(v));
        }
        if (j.contains("transform")) ApplyTransform(pass, j["transform"], ptr + "/transform", ctx, go->transform());
    }

    void ApplyTransform(Pass& pass, const Json& j, const std::string& ptr, const FileContext& ctx, Transform* t) {
        if (!CheckObject(pass, j, ptr, ctx, "a transform object")) return;
        CheckKeys(pass, j, ptr, ctx, {"position", "rotation", "scale"});
        if (j.contains("position")) {
            auto f = Floats(j["position"]);
            if (f && f->size() == 3) t->SetLocalPosition({(*f)[0], (*f)[1], (*f)[2]});
            else Fail(pass, ctx, ptr + "/position", "expected Vector3 [x, y, z], got " + Describe(j["position"]));
        }
        if (j.contains("rotation")) {
            auto f = Floats(j["rotation"]);
            if (f && f->size() == 3) t->SetLocalRotation(Quaternion::Euler((*f)[0], (*f)[1], (*f)[2]));
            else if (f && f->size() == 4) t->SetLocalRotation(Quaternion::Normalize({(*f)[0], (*f)[1], (*f)[2], (*f)[3]}));
            else
                Fail(pass, ctx, ptr + "/rotation",
                     "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + Describe(j["rotation"]));
        }
        if (j.contains("scale")) {
            const Json& v = j["scale"];
            auto f = Floats(v);
            if (v.is_number()) t->SetLocalScale(Vector3::one * v.get<float>());
            else if (f && f->size() == 3) t->SetLocalScale({(*f)[0], (*f)[1], (*f)[2]});
            else Fail(pass, ctx, ptr + "/scale", "expected Vector3 [x, y, z] or a number, got " + Describe(v));
        }
    }

    void AddComponents(Pass& pass, const Json& list, const std::string& ptr, const FileContext& ctx, GameObject* go) {
        if (!list.is_array()) {
            Fail(pass, ctx, ptr, "expected an array of components, got " + Describe(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& j = list[i];
            const std::string at = ptr + "/" + Index(i);
            if (!CheckObject(pass, j, at, ctx, "a component object")) continue;
            CheckKeys(pass, j, at, ctx, {"type", "enabled", "fields"});
            if (!j.contains("type") || !j["type"].is_string()) {
                Fail(pass, ctx, at + "/type", j.contains("type") ? "expected a type name, got " + Describe(j["type"]) : "missing key 'type'");
                continue;
            }
            const std::string type = j["type"].get<std::string>();
            const ClassInfo* cls = ComponentFactory::Find(type);
            if (!cls) {
                Fail(pass, ctx, at + "/type", "unknown component type " + Quote(type));
                continue;
            }
            if (!cls->isComponent || !cls->create) {
                Fail(pass, ctx, at + "/type",
                     Quote(type) + (cls->isComponent ? " cannot be created from content (abstract, or made by the engine)"
                                                     : " is not a component type"));
                continue;
            }
            Component* c = go->AddComponent(*cls);
            if (!c) continue;
            if (j.contains("enabled")) {
                const Json& v = j["enabled"];
                auto* b = dynamic_cast<Behaviour*>(c);
                if (!v.is_boolean()) Fail(pass, ctx, at + "/enabled", "expected bool, got " + Describe(v));
                else if (!b) Fail(pass, ctx, at + "/enabled", Quote(type) + " is not a behaviour; it has no enabled flag");
                else b->SetEnabled(v.get<bool>());
            }
            if (j.contains("fields")) WriteFields(pass, j["fields"], at + "/fields", ctx, c);
        }
    }

    void AddChildren(Pass& pass, const Json& list, const std::string& ptr, FileContext& ctx, GameObject* go, int depth) {
        if (!list.is_array()) {
            Fail(pass, ctx, ptr, "expected an array of objects, got " + Describe(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) BuildObject(pass, list[i], ptr + "/" + Index(i), ctx, go->transform(), depth + 1);
    }

    void ApplyOverrides(Pass& pass, const Json& j, const std::string& ptr, const FileContext& ctx, GameObject* root,
                        const std::string& prefab) {
        if (!CheckObject(pass, j, ptr, ctx, "an object of overrides")) return;
        for (const auto& item : j.items()) {
            const std::string at = ContentPath::Pointer(ptr, item.key());
            const Json& value = item.value();
            const bool typed = item.key().find(':') != std::string::npos;
            auto [path, type] = SplitType(item.key());
            Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
            if (!t) {
                Fail(pass, ctx, at, "no object " + Quote(path) + " in the instance of " + prefab);
                continue;
            }
            if (!CheckObject(pass, value, at, ctx, typed ? "an object of fields" : "an object of object properties")) continue;
            if (!typed) {
                CheckKeys(pass, value, at, ctx, {"name", "tag", "layer", "active", "transform"});
                ApplyProperties(pass, value, at, ctx, t->gameObject());
                continue;
            }
            const ClassInfo* cls = ComponentFactory::Find(type);
            if (!cls || !cls->isComponent) {
                Fail(pass, ctx, at, "unknown component type " + Quote(type));
                continue;
            }
            Component* c = t->gameObject()->GetComponent(*cls);
            if (!c) {
                Fail(pass, ctx, at, Quote(path.empty() ? t->gameObject()->name : path) + " has no " + type);
                continue;
            }
            WriteFields(pass, value, at, ctx, c);
        }
    }

    // ---- field values ----------------------------------------------------------------------

    void WriteFields(Pass& pass, const Json& j, const std::string& ptr, const FileContext& ctx, Component* c) {
        if (!CheckObject(pass, j, ptr, ctx, "an object of fields")) return;
        for (const auto& item : j.items()) {
            const std::string at = ContentPath::Pointer(ptr, item.key());
            const FieldInfo* f = c->GetClass().FindField(item.key());
            if (!f) {
                Fail(pass, ctx, at, "unknown field " + Quote(item.key()) + " of " + c->GetClass().name);
                continue;
            }
            std::vector<FieldStep> steps{{f, 0}};
            WriteValue(pass, *f->type, f->access(static_cast<Object*>(c)), item.value(), at, ctx, c, steps);
        }
    }

    // A later write of a value wins over references read earlier into it (an override over
    // the nested prefab's own value).
    static void DropPending(Pass& pass, Component* owner, const std::vector<FieldStep>& steps) {
        auto it = pass.refs.find(owner);
        if (it == pass.refs.end()) return;
        std::erase_if(it->second, [&](const PendingRef& r) {
            return r.steps.size() >= steps.size() && std::equal(steps.begin(), steps.end(), r.steps.begin());
        });
    }

    void WriteValue(Pass& pass, const TypeDesc& type, void* p, const Json& v, const std::string& ptr, const FileContext& ctx,
                    Component* owner, std::vector<FieldStep>& steps) {
        if (type.kind != FieldKind::Record) DropPending(pass, owner, steps);
        auto wrong = [&](const std::string& expected) { Fail(pass, ctx, ptr, "expected " + expected + ", got " + Describe(v)); };
        switch (type.kind) {
            case FieldKind::Int: {
                std::optional<int64_t> n;
                if (v.is_number_unsigned()) {
                    if (v.get<uint64_t>() <= UINT32_MAX) n = static_cast<int64_t>(v.get<uint64_t>());
                } else if (v.is_number_integer()) {
                    n = v.get<int64_t>();
                } else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() && std::abs(v.get<double>()) < 4.3e9) {
                    n = static_cast<int64_t>(v.get<double>());
                } else {
                    wrong("int");
                    return;
                }
                if (!n || *n < INT32_MIN || *n > int64_t{UINT32_MAX}) Fail(pass, ctx, ptr, "integer " + v.dump() + " is out of range for int");
                else type.setInt(p, *n);
                return;
            }
            case FieldKind::Float:
                if (v.is_number()) *static_cast<float*>(p) = v.get<float>();
                else wrong("float");
                return;
            case FieldKind::Bool:
                if (v.is_boolean()) *static_cast<bool*>(p) = v.get<bool>();
                else wrong("bool");
                return;
            case FieldKind::String:
                if (v.is_string()) *static_cast<std::string*>(p) = v.get<std::string>();
                else wrong("string");
                return;
            case FieldKind::Vector2: {
                auto f = Floats(v);
                if (f && f->size() == 2) *static_cast<Vector2*>(p) = {(*f)[0], (*f)[1]};
                else wrong("Vector2 [x, y]");
                return;
            }
            case FieldKind::Vector3: {
                auto f = Floats(v);
                if (f && f->size() == 3) *static_cast<Vector3*>(p) = {(*f)[0], (*f)[1], (*f)[2]};
                else wrong("Vector3 [x, y, z]");
                return;
            }
            case FieldKind::Quaternion: {
                auto f = Floats(v);
                if (f && f->size() == 3) *static_cast<Quaternion*>(p) = Quaternion::Euler((*f)[0], (*f)[1], (*f)[2]);
                else if (f && f->size() == 4) *static_cast<Quaternion*>(p) = Quaternion::Normalize({(*f)[0], (*f)[1], (*f)[2], (*f)[3]});
                else wrong("Quaternion (Euler degrees [x, y, z] or [x, y, z, w])");
                return;
            }
            case FieldKind::Color: {
                auto f = Floats(v);
                Color c;
                if (v.is_string() && Color::TryParseHex(v.get<std::string>(), c)) *static_cast<Color*>(p) = c;
                else if (f && f->size() == 3) *static_cast<Color*>(p) = {(*f)[0], (*f)[1], (*f)[2]};
                else if (f && f->size() == 4) *static_cast<Color*>(p) = {(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
                else wrong("Color (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a])");
                return;
            }
            case FieldKind::Enum: WriteEnum(pass, type, p, v, ptr, ctx); return;
            case FieldKind::Ref:
                if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
                    type.setRef(p, nullptr);
                } else if (v.is_string()) {
                    pass.refs[owner].push_back({pass.refCount++, owner, steps, &type, v.get<std::string>(), &ctx, ptr});
                } else {
                    wrong("a reference to a " + type.typeName + " (a path, \"@kind/name\" or null)");
                }
                return;
            case FieldKind::List: {
                if (!v.is_array()) {
                    wrong(type.typeName + " (an array)");
                    return;
                }
                if (!type.resize && type.size(p) != v.size()) {
                    wrong(type.typeName + " of exactly " + std::to_string(type.size(p)));
                    return;
                }
                if (type.resize) {
                    type.resize(p, 0);  // fresh elements: nothing of the old value survives
                    type.resize(p, v.size());
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    steps.push_back({nullptr, i});
                    WriteValue(pass, *type.element, type.at(p, i), v[i], ptr + "/" + Index(i), ctx, owner, steps);
                    steps.pop_back();
                }
                return;
            }
            case FieldKind::Record: {
                if (!v.is_object()) {
                    wrong(type.typeName + " (an object of its fields)");
                    return;
                }
                const ClassInfo& record = *type.record();
                for (const auto& item : v.items()) {
                    const std::string at = ContentPath::Pointer(ptr, item.key());
                    const FieldInfo* f = record.FindField(item.key());
                    if (!f) {
                        Fail(pass, ctx, at, "unknown field " + Quote(item.key()) + " of " + record.name);
                        continue;
                    }
                    steps.push_back({f, 0});
                    WriteValue(pass, *f->type, f->access(p), item.value(), at, ctx, owner, steps);
                    steps.pop_back();
                }
                return;
            }
        }
    }

    static void WriteEnum(Pass& pass, const TypeDesc& type, void* p, const Json& v, const std::string& ptr, const FileContext& ctx) {
        if (v.is_string()) {
            const std::string name = v.get<std::string>();
            if (!type.enumNames) {
                Fail(pass, ctx, ptr, type.typeName + " has no value names; write its number");
                return;
            }
            std::vector<std::string> names;
            for (const auto& [n, value] : *type.enumNames) {
                if (n == name) {
                    type.setInt(p, value);
                    return;
                }
                names.push_back(n);
            }
            Fail(pass, ctx, ptr, "unknown value " + Quote(name) + " of " + type.typeName + "; expected one of " + Joined(names, ", "));
        } else if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
            type.setInt(p, v.get<int64_t>());
        } else {
            Fail(pass, ctx, ptr, "expected " + type.typeName + " (a value name or an integer), got " + Describe(v));
        }
    }

    // ---- references --------------------------------------------------------------------------

    void ResolveRefs(Pass& pass) {
        std::vector<PendingRef> refs;
        for (auto& [owner, list] : pass.refs) refs.insert(refs.end(), list.begin(), list.end());
        pass.refs.clear();
        std::sort(refs.begin(), refs.end(), [](const PendingRef& a, const PendingRef& b) { return a.order < b.order; });
        for (const PendingRef& r : refs) Resolve(pass, r);
    }

    void Resolve(Pass& pass, const PendingRef& r) {
        void* p = Navigate(r.owner, r.steps);
        if (!p) return;
        const FileContext& ctx = *r.context;
        const bool typed = r.text.find(':') != std::string::npos;
        auto [path, typeName] = SplitType(r.text);
        if (typed && typeName.empty()) {
            Fail(pass, ctx, r.path, "reference " + Quote(r.text) + " has no type name after ':'");
            return;
        }

        if (path.starts_with('@')) {
            const std::string name = path.substr(1);
            if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
                Fail(pass, ctx, r.path, problem);
                return;
            }
            AssetDatabase::AssetLookup found = db.FindAsset(name);
            if (!found.object) {
                Fail(pass, ctx, r.path, found.problem);
                return;
            }
            Target t = PickTarget(*r.type, found.object, typeName, path);
            if (!t.object) {
                Fail(pass, ctx, r.path, t.problem);
                return;
            }
            r.type->setRef(p, t.object);
            if (found.provisional) {
                // The prefab is being checked right now (a reference cycle through assets): point
                // at its real root once that exists.
                db.WhenPrefabLoaded(name, [owner = Ref<Component>(r.owner), steps = r.steps, type = r.type,
                                           typeName = typeName](GameObject* root) {
                    Component* c = owner.get();
                    void* field = c ? Navigate(c, steps) : nullptr;
                    if (!field) return;
                    if (Object* o = PickTarget(*type, root, typeName, {}).object) type->setRef(field, o);
                });
            }
            return;
        }

        GameObject* base = nullptr;
        if (ctx.isScene) {
            if (path == "." || path.empty()) {
                Fail(pass, ctx, r.path, Quote(r.text) + " names a prefab's root; in a scene a path starts with a root object's name");
                return;
            }
            size_t slash = path.find('/');
            auto root = ctx.sceneRoots.find(path.substr(0, slash));
            if (root != ctx.sceneRoots.end()) {
                Transform* t = slash == std::string::npos ? root->second->transform()
                                                          : root->second->transform()->Find(path.substr(slash + 1));
                base = t ? t->gameObject() : nullptr;
            }
        } else if (ctx.root) {
            Transform* t = path == "." || path.empty() ? ctx.root->transform() : ctx.root->transform()->Find(path);
            base = t ? t->gameObject() : nullptr;
        }
        if (!base) {
            Fail(pass, ctx, r.path, "dangling reference " + Quote(path) + ": no such object");
            return;
        }
        Target t = PickTarget(*r.type, base, typeName, path);
        if (!t.object) Fail(pass, ctx, r.path, t.problem);
        else r.type->setRef(p, t.object);
    }
};

ContentBuilder::ContentBuilder(AssetDatabase& database) : impl_(std::make_unique<Impl>(database)) {}

ContentBuilder::~ContentBuilder() = default;

GameObject* ContentBuilder::BuildPrefab(const std::string& name, Scene& scene, std::vector<ContentError>& errors,
                                        const std::function<void(GameObject*)>& treeBuilt) {
    Pass pass{scene, errors};
    const std::string file = ContentPath::FileOf(name);
    try {
        const Document& doc = impl_->Doc(name);
        if (doc.missing) {
            Impl::Fail(pass, file, {}, "missing file " + Quote(file));
            return nullptr;
        }
        if (doc.parseError) {
            Impl::Fail(pass, file, {}, doc.parseError->message);
            return nullptr;
        }
        FileContext& ctx = pass.contexts.emplace_back();
        ctx.file = file;
        pass.chain.push_back(name);
        GameObject* root = impl_->BuildObject(pass, doc.root, "", ctx, nullptr, 0);
        ctx.root = root;
        if (root && treeBuilt) treeBuilt(root);
        if (root) impl_->ResolveRefs(pass);
        Impl::ReleaseHeld(pass);
        return root;
    } catch (const std::exception& e) {
        Impl::Fail(pass, file, {}, std::string("could not be built: ") + e.what());
        Impl::ReleaseHeld(pass);
        return nullptr;
    }
}

std::vector<GameObject*> ContentBuilder::BuildScene(const std::string& name, Scene& scene, std::vector<ContentError>& errors) {
    Pass pass{scene, errors};
    const std::string file = ContentPath::FileOf(name);
    std::vector<GameObject*> roots;
    try {
        const Document& doc = impl_->Doc(name);
        if (doc.missing) {
            Impl::Fail(pass, file, {}, "missing file " + Quote(file));
            return roots;
        }
        if (doc.parseError) {
            Impl::Fail(pass, file, {}, doc.parseError->message);
            return roots;
        }
        FileContext& ctx = pass.contexts.emplace_back();
        ctx.file = file;
        ctx.isScene = true;
        if (!Impl::CheckObject(pass, doc.root, "", ctx, "a scene object {\"objects\": [...]}")) return roots;
        Impl::CheckKeys(pass, doc.root, "", ctx, {"objects"});
        if (doc.root.contains("objects")) {
            const Json& objects = doc.root["objects"];
            if (!objects.is_array()) {
                Impl::Fail(pass, ctx, "/objects", "expected an array of objects, got " + Describe(objects));
                return roots;
            }
            pass.chain.push_back(name);
            for (size_t i = 0; i < objects.size(); ++i)
                if (GameObject* go = impl_->BuildObject(pass, objects[i], "/objects/" + Index(i), ctx, nullptr, 0)) roots.push_back(go);
            for (GameObject* go : roots) ctx.sceneRoots.emplace(go->name, go);
        }
        impl_->ResolveRefs(pass);
        Impl::ReleaseHeld(pass);
    } catch (const std::exception& e) {
        Impl::Fail(pass, file, {}, std::string("could not be built: ") + e.what());
        Impl::ReleaseHeld(pass);
    }
    return roots;
}
