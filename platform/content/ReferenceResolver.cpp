/*
 * Sets the reference fields that FieldWriter queued, once the tree they may point into exists.
 * ResolveAll empties the queue and handles the entries in reading order. For each one, Resolve
 * walks the trail back to the field, follows the text to an asset ("@kind/name") or to an object
 * of the file it was written in, and lets PickTarget choose what the field takes. A reference that
 * leads nowhere is reported to the pass and its field is left as it was.
 */
#include "platform/content/ReferenceResolver.h"

#include <algorithm>

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentJson.h"
#include "platform/content/ContentPath.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {

// PickTarget fills one of the two: the object, or the reason there is none.
struct Picked {
    Object* object = nullptr;
    std::string problem;
};

// Walks the recorded steps again to find where the field is now. `type` follows the value that `p`
// points at, so an index is used only on a list that still has it: index 2 in a list cut to two
// elements gives null.
void* Navigate(Component* owner, const std::vector<BuildPass::FieldStep>& steps) {
    void* p = static_cast<Object*>(owner);
    const TypeDesc* type = nullptr;
    for (const BuildPass::FieldStep& step : steps) {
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
Picked PickTarget(const TypeDesc& type, Object* base, const std::string& typeName, const std::string& where) {
    auto* go = dynamic_cast<GameObject*>(base);
    if (!typeName.empty()) {
        const ClassInfo* cls = ComponentFactory::Find(typeName);
        if (!cls || !cls->isComponent) return {nullptr, "unknown component type " + ContentJson::Quote(typeName)};
        if (!go) return {nullptr, ContentJson::Quote(where) + " is not an object; it has no components"};
        Component* c = go->GetComponent(*cls);
        if (!c) return {nullptr, "expected a " + typeName + " at " + ContentJson::Quote(where) + " but it has none"};
        // Having the named type is not enough: the field must also accept it, as a reference may
        // name a component that exists but does not fit.
        if (!type.accepts(c))
            return {nullptr, "expected a " + type.typeName + " at " + ContentJson::Quote(where + ":" + typeName) + " but it is a " +
                                 c->GetClass().name};
        return {c, {}};
    }
    if (type.accepts(base)) return {base, {}};
    if (go) {
        for (const auto& c : go->components())
            if (type.accepts(c.get())) return {c.get(), {}};
        return {nullptr, "expected a " + type.typeName + " at " + ContentJson::Quote(where) + " but it has none"};
    }
    return {nullptr, "expected a " + type.typeName + " at " + ContentJson::Quote(where) + " but it is a " +
                         DemangledTypeName(typeid(*base))};
}

}  // namespace

void ReferenceResolver::ResolveAll() {
    std::vector<PendingRef> refs;
    for (auto& [owner, list] : pass_.refs) refs.insert(refs.end(), list.begin(), list.end());
    pass_.refs.clear();
    // The queue is grouped by owner, so sorting by number brings back the order in which the files
    // were read, and errors come out in that order.
    std::sort(refs.begin(), refs.end(), [](const PendingRef& a, const PendingRef& b) { return a.order < b.order; });
    for (const PendingRef& r : refs) Resolve(r);
}

void ReferenceResolver::Resolve(const PendingRef& r) {
    void* p = Navigate(r.owner, r.steps);
    // The place is gone, for example because its list became shorter, so there is nothing left to
    // set.
    if (!p) return;
    const FileContext& ctx = *r.context;
    const bool typed = r.text.find(':') != std::string::npos;
    auto [path, typeName] = ContentPath::SplitType(r.text);
    // "Body:" is refused instead of being read as "Body", since SplitType gives both an empty
    // type.
    if (typed && typeName.empty()) {
        pass_.Fail(ctx, r.path, "reference " + ContentJson::Quote(r.text) + " has no type name after ':'");
        return;
    }

    // "@prefabs/follower:Renderer" splits into path "@prefabs/follower" and type "Renderer";
    // without the '@' the name is checked like any content path.
    if (path.starts_with('@')) {
        const std::string name = path.substr(1);
        if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
            pass_.Fail(ctx, r.path, problem);
            return;
        }
        AssetDatabase::AssetLookup found = database_.FindAsset(name);
        if (!found.object) {
            pass_.Fail(ctx, r.path, found.problem);
            return;
        }
        Picked t = PickTarget(*r.type, found.object, typeName, path);
        if (!t.object) {
            pass_.Fail(ctx, r.path, t.problem);
            return;
        }
        r.type->setRef(p, t.object);
        if (found.provisional) {
            // The prefab is being checked right now (a reference cycle through assets): point
            // at its real root once that exists.
            database_.WhenPrefabLoaded(name, [owner = Ref<Component>(r.owner), steps = r.steps, type = r.type,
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
            pass_.Fail(ctx, r.path,
                       ContentJson::Quote(r.text) + " names a prefab's root; in a scene a path starts with a root object's name");
            return;
        }
        // A scene has several roots, so the first segment picks one and the rest is searched below
        // it: "Level/Door" finds root "Level", then "Door". Without a '/' the whole path is the
        // root's name.
        size_t slash = path.find('/');
        auto root = ctx.sceneRoots.find(path.substr(0, slash));
        if (root != ctx.sceneRoots.end()) {
            Transform* t = slash == std::string::npos ? root->second->transform()
                                                      : root->second->transform()->Find(path.substr(slash + 1));
            base = t ? t->gameObject() : nullptr;
        }
    } else if (ctx.root) {
        // In a prefab the path starts below the root, so "." and "" are the root itself and
        // ":Renderer" is a component on it.
        Transform* t = path == "." || path.empty() ? ctx.root->transform() : ctx.root->transform()->Find(path);
        base = t ? t->gameObject() : nullptr;
    }
    // Also reached when the file has no root because its build failed.
    if (!base) {
        pass_.Fail(ctx, r.path, "dangling reference " + ContentJson::Quote(path) + ": no such object");
        return;
    }
    Picked t = PickTarget(*r.type, base, typeName, path);
    if (!t.object) pass_.Fail(ctx, r.path, t.problem);
    else r.type->setRef(p, t.object);
}
