/*
 * Builds the object tree from parsed JSON. BuildObject makes one object, applies its properties,
 * adds its components and recurses into its children; an object with a "prefab" key goes to
 * BuildInstance, which runs BuildObject on the prefab's file and then lays the instance's own data
 * over the result. Later writes win, so that order is what lets an instance change its prefab. The
 * pass is shared by the whole build: it collects the errors, the contexts of the files and the
 * chain of open prefabs. Most errors skip just the value or entry at fault, so one build can
 * report several.
 */
#include "platform/content/ObjectBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

#include "platform/content/ContentPath.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"

namespace {
// Deeper hierarchies are a mistake in a file, and they would only eat the stack.
constexpr int kMaxDepth = 200;
}  // namespace

// `depth` grows by one for each level of children and also for each prefab entered, so both kinds
// of nesting share the limit. Scene roots start at 0; depth 200 is still built and 201 is refused.
GameObject* ObjectBuilder::BuildObject(const Json& j, const std::string& ptr, FileContext& ctx, Transform* parent, int depth) {
    if (depth > kMaxDepth) {
        pass_.Fail(ctx, ptr, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
        return nullptr;
    }
    if (!ContentJson::CheckObject(pass_, j, ptr, ctx, "an object")) return nullptr;
    // Decided before anything is created, because an instance's object comes from the prefab's own
    // file.
    if (j.contains("prefab")) return BuildInstance(j, ptr, ctx, parent, depth);
    ContentJson::CheckKeys(pass_, j, ptr, ctx, {"name", "tag", "layer", "active", "transform", "components", "children"});
    // A missing name is reported but does not stop the build: the object goes on as "GameObject",
    // and errors further down in it are found too.
    if (!j.contains("name")) pass_.Fail(ctx, ptr, "missing key 'name'");

    GameObject* go = GameObject::Create("GameObject", &pass_.scene);
    // The object gets its parent, or its hold as a root, before any component is added, so the
    // components of a root are added while it is already held.
    if (parent) go->transform()->SetParent(parent, false);
    else pass_.Hold(go);
    ApplyProperties(j, ptr, ctx, go);
    if (j.contains("components")) AddComponents(j["components"], ptr + "/components", ctx, go);
    if (j.contains("children")) AddChildren(j["children"], ptr + "/children", ctx, go, depth);
    return go;
}

// Checks the prefab name step by step, returning null before anything is created if it cannot be
// used. After that the order matters: the prefab's tree, the instance's properties, its overrides,
// then its added components and children.
GameObject* ObjectBuilder::BuildInstance(const Json& j, const std::string& ptr, FileContext& ctx, Transform* parent, int depth) {
    ContentJson::CheckKeys(pass_, j, ptr, ctx,
                           {"prefab", "name", "tag", "layer", "active", "transform", "overrides", "components", "children"});
    const std::string at = ptr + "/prefab";
    const Json& ref = j["prefab"];
    if (!ref.is_string()) {
        pass_.Fail(ctx, at, "expected a prefab name (string), got " + ContentJson::Describe(ref));
        return nullptr;
    }
    const std::string name = ref.get<std::string>();
    if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
        pass_.Fail(ctx, at, problem);
        return nullptr;
    }
    // "prefabs" alone has the right kind but names the folder and no file in it, so it is refused
    // as well.
    if (ContentPath::KindOf(name) != "prefabs" || name == "prefabs") {
        pass_.Fail(ctx, at, ContentJson::Quote(name) + " is not a prefab; prefabs live in prefabs/");
        return nullptr;
    }
    // The chain holds the prefabs being built around this one, outermost first. With x, a and b
    // open, naming a again reports "a -> b -> a" and leaves x out. The same prefab twice side by
    // side is no cycle, because the first has left the chain by then.
    if (std::find(pass_.chain.begin(), pass_.chain.end(), name) != pass_.chain.end()) {
        std::vector<std::string> cycle(std::find(pass_.chain.begin(), pass_.chain.end(), name), pass_.chain.end());
        cycle.push_back(name);
        pass_.Fail(ctx, at, "prefab cycle: " + ContentJson::Joined(cycle, " -> "));
        return nullptr;
    }
    const ContentDocuments::Document& doc = documents_.Get(name);
    if (doc.missing) {
        pass_.Fail(ctx, at, "missing file " + ContentJson::Quote(ContentPath::FileOf(name)));
        return nullptr;
    }
    if (doc.error) {
        // Reported under the broken file's own name and position, not under the place that uses
        // it.
        pass_.Fail(doc.error->file, doc.error->path, doc.error->message);
        return nullptr;
    }

    // Queued references keep the address of their context, and `ctx` may be an element of the same
    // container, so adding one must not move the others.
    FileContext& nested = pass_.contexts.emplace_back();
    nested.file = ContentPath::FileOf(name);
    pass_.chain.push_back(name);
    // The pointer starts again at "" because positions inside are counted from the top of the
    // prefab's file. No return may come between the push and the pop, or the name would stay in
    // the chain and later uses would look like cycles.
    GameObject* root = BuildObject(*doc.root, "", nested, parent, depth + 1);
    pass_.chain.pop_back();
    // Set even when null. References written in the prefab's file look up their paths from this
    // root, which works because they are resolved only after the build.
    nested.root = root;
    if (!root) return nullptr;

    // From here on `ctx` is used, not `nested`: errors and reference paths in the instance's data
    // belong to the file that holds the instance.
    ApplyProperties(j, ptr, ctx, root);
    // Overrides come before the instance's own components and children, so they reach what the
    // prefab made and cannot name an object added by the two lines below.
    if (j.contains("overrides")) ApplyOverrides(j["overrides"], ptr + "/overrides", ctx, root, name);
    if (j.contains("components")) AddComponents(j["components"], ptr + "/components", ctx, root);
    if (j.contains("children")) AddChildren(j["children"], ptr + "/children", ctx, root, depth);
    return root;
}

// Serves new objects, prefab instances and object overrides alike. A key that is absent, or whose
// value is refused, leaves the current value alone, so an instance keeps what its prefab set.
void ObjectBuilder::ApplyProperties(const Json& j, const std::string& ptr, const FileContext& ctx, GameObject* go) {
    if (j.contains("name")) {
        const Json& v = j["name"];
        if (v.is_string()) go->name = v.get<std::string>();
        else pass_.Fail(ctx, ptr + "/name", "expected string, got " + ContentJson::Describe(v));
    }
    if (j.contains("tag")) {
        const Json& v = j["tag"];
        if (v.is_string()) go->tag = v.get<std::string>();
        else pass_.Fail(ctx, ptr + "/tag", "expected string, got " + ContentJson::Describe(v));
    }
    if (j.contains("layer")) {
        const Json& v = j["layer"];
        const std::string at = ptr + "/layer";
        if (v.is_string()) {
            int layer = LayerMask::NameToLayer(v.get<std::string>());
            if (layer < 0) pass_.Fail(ctx, at, "unknown layer " + ContentJson::Quote(v.get<std::string>()));
            else go->layer = layer;
        } else if (v.is_number_integer()) {
            int64_t layer = v.get<int64_t>();
            if (layer < 0 || layer >= LayerMask::kLayerCount) pass_.Fail(ctx, at, "layer " + v.dump() + " is out of range 0..31");
            else go->layer = static_cast<int>(layer);
        } else {
            pass_.Fail(ctx, at, "expected a layer name or number, got " + ContentJson::Describe(v));
        }
    }
    if (j.contains("active")) {
        const Json& v = j["active"];
        // Goes through the pass because roots are held inactive during the build; setting the
        // object directly would bypass that hold.
        if (v.is_boolean()) pass_.SetActive(go, v.get<bool>());
        else pass_.Fail(ctx, ptr + "/active", "expected bool, got " + ContentJson::Describe(v));
    }
    if (j.contains("transform")) ApplyTransform(j["transform"], ptr + "/transform", ctx, go->transform());
}

// The values are local to the parent. Each of the three keys stands alone, so a bad position does
// not keep the rotation or scale from being applied.
void ObjectBuilder::ApplyTransform(const Json& j, const std::string& ptr, const FileContext& ctx, Transform* t) {
    if (!ContentJson::CheckObject(pass_, j, ptr, ctx, "a transform object")) return;
    ContentJson::CheckKeys(pass_, j, ptr, ctx, {"position", "rotation", "scale"});
    if (j.contains("position")) {
        auto f = ContentJson::Floats(j["position"]);
        if (f && f->size() == 3) t->SetLocalPosition({(*f)[0], (*f)[1], (*f)[2]});
        else pass_.Fail(ctx, ptr + "/position", "expected Vector3 [x, y, z], got " + ContentJson::Describe(j["position"]));
    }
    if (j.contains("rotation")) {
        auto f = ContentJson::Floats(j["rotation"]);
        if (f && f->size() == 3) t->SetLocalRotation(Quaternion::Euler((*f)[0], (*f)[1], (*f)[2]));
        else if (f && f->size() == 4) t->SetLocalRotation(Quaternion::Normalize({(*f)[0], (*f)[1], (*f)[2], (*f)[3]}));
        else
            pass_.Fail(ctx, ptr + "/rotation",
                 "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + ContentJson::Describe(j["rotation"]));
    }
    if (j.contains("scale")) {
        const Json& v = j["scale"];
        auto f = ContentJson::Floats(v);
        // A single number scales evenly: 2 gives (2, 2, 2).
        if (v.is_number()) t->SetLocalScale(Vector3::one * v.get<float>());
        else if (f && f->size() == 3) t->SetLocalScale({(*f)[0], (*f)[1], (*f)[2]});
        else pass_.Fail(ctx, ptr + "/scale", "expected Vector3 [x, y, z] or a number, got " + ContentJson::Describe(v));
    }
}

// A bad entry is reported and skipped, and the others are still added. Positions in messages use
// the index in the file, so skipped entries do not shift them.
void ObjectBuilder::AddComponents(const Json& list, const std::string& ptr, const FileContext& ctx, GameObject* go) {
    if (!list.is_array()) {
        pass_.Fail(ctx, ptr, "expected an array of components, got " + ContentJson::Describe(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        const std::string at = ptr + "/" + std::to_string(i);
        if (!ContentJson::CheckObject(pass_, j, at, ctx, "a component object")) continue;
        ContentJson::CheckKeys(pass_, j, at, ctx, {"type", "enabled", "fields"});
        if (!j.contains("type") || !j["type"].is_string()) {
            pass_.Fail(ctx, at + "/type",
                       j.contains("type") ? "expected a type name, got " + ContentJson::Describe(j["type"]) : "missing key 'type'");
            continue;
        }
        const std::string type = j["type"].get<std::string>();
        const ClassInfo* cls = ComponentFactory::Find(type);
        if (!cls) {
            pass_.Fail(ctx, at + "/type", "unknown component type " + ContentJson::Quote(type));
            continue;
        }
        // A registered class may still be unusable here: it may not be a component, or it may have
        // no create function. The message tells the two apart.
        if (!cls->isComponent || !cls->create) {
            pass_.Fail(ctx, at + "/type",
                       ContentJson::Quote(type) + (cls->isComponent ? " cannot be created from content (abstract, or made by the engine)"
                                                                    : " is not a component type"));
            continue;
        }
        Component* c = go->AddComponent(*cls);
        if (!c) continue;
        if (j.contains("enabled")) {
            const Json& v = j["enabled"];
            // The enabled flag belongs to Behaviour, so the key is refused on other components;
            // the component itself stays and still gets its fields.
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!v.is_boolean()) pass_.Fail(ctx, at + "/enabled", "expected bool, got " + ContentJson::Describe(v));
            else if (!b) pass_.Fail(ctx, at + "/enabled", ContentJson::Quote(type) + " is not a behaviour; it has no enabled flag");
            else b->SetEnabled(v.get<bool>());
        }
        if (j.contains("fields")) fields_.WriteFields(j["fields"], at + "/fields", ctx, c);
    }
}

void ObjectBuilder::AddChildren(const Json& list, const std::string& ptr, FileContext& ctx, GameObject* go, int depth) {
    if (!list.is_array()) {
        pass_.Fail(ctx, ptr, "expected an array of objects, got " + ContentJson::Describe(list));
        return;
    }
    // A child that cannot be made gives null, which is ignored here because its error is already
    // in the pass; its siblings are still built.
    for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], ptr + "/" + std::to_string(i), ctx, go->transform(), depth + 1);
}

// Each key picks a target within the instance: "" is its root, "Arm/Hand" an object below the
// root, "Arm:Light" a component of Arm and ":Light" one of the root. The root's own name is not
// part of the path.
void ObjectBuilder::ApplyOverrides(const Json& j, const std::string& ptr, const FileContext& ctx, GameObject* root,
                                   const std::string& prefab) {
    if (!ContentJson::CheckObject(pass_, j, ptr, ctx, "an object of overrides")) return;
    for (const auto& item : j.items()) {
        const std::string at = ContentPath::Pointer(ptr, item.key());
        const Json& value = item.value();
        // Kept apart from the type name, which is empty for both "Arm" and "Arm:"; the second must
        // not be taken for an object override.
        const bool typed = item.key().find(':') != std::string::npos;
        auto [path, type] = ContentPath::SplitType(item.key());
        Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
        if (!t) {
            pass_.Fail(ctx, at, "no object " + ContentJson::Quote(path) + " in the instance of " + prefab);
            continue;
        }
        if (!ContentJson::CheckObject(pass_, value, at, ctx, typed ? "an object of fields" : "an object of object properties")) continue;
        if (!typed) {
            // Components and children are not accepted here: an override changes what the prefab
            // made and adds nothing to it.
            ContentJson::CheckKeys(pass_, value, at, ctx, {"name", "tag", "layer", "active", "transform"});
            ApplyProperties(value, at, ctx, t->gameObject());
            continue;
        }
        const ClassInfo* cls = ComponentFactory::Find(type);
        if (!cls || !cls->isComponent) {
            pass_.Fail(ctx, at, "unknown component type " + ContentJson::Quote(type));
            continue;
        }
        Component* c = t->gameObject()->GetComponent(*cls);
        if (!c) {
            pass_.Fail(ctx, at, ContentJson::Quote(path.empty() ? t->gameObject()->name : path) + " has no " + type);
            continue;
        }
        // WriteFields also drops the references that the prefab queued for these fields, so the
        // override's value is the one that stays.
        fields_.WriteFields(value, at, ctx, c);
    }
}

std::vector<GameObject*> ObjectBuilder::BuildSceneRoots(const Json& root, FileContext& ctx) {
    std::vector<GameObject*> roots;
    if (!ContentJson::CheckObject(pass_, root, "", ctx, "a scene object {\"objects\": [...]}")) return roots;
    ContentJson::CheckKeys(pass_, root, "", ctx, {"objects"});
    // A scene without "objects" is an empty scene, not an error.
    if (!root.contains("objects")) return roots;
    const Json& objects = root["objects"];
    if (!objects.is_array()) {
        pass_.Fail(ctx, "/objects", "expected an array of objects, got " + ContentJson::Describe(objects));
        return roots;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (GameObject* go = BuildObject(objects[i], "/objects/" + std::to_string(i), ctx, nullptr, 0)) roots.push_back(go);
    // Noted once all roots are built, when names are final: an instance may have renamed its
    // prefab's root. References in the scene start from these names.
    for (GameObject* go : roots) ctx.sceneRoots.emplace(go->name, go);
    return roots;
}
