/*
 * Copies a GameObject tree into the live scene so that references within the tree point at the
 * copies. Clone works in passes: objects and transforms, then components, then field values with
 * their references, then placement, then activation. The first two passes fill a map from
 * originals to clones, which must be complete before any reference is remapped. Counterpart later
 * finds the copy of one component by its position in the tree.
 */
#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// Points every Ref held by a value of type `desc` that names something inside the
// original tree at its clone; references to the outside stay as they are.
void RemapRefs(const TypeDesc& desc, void* value, const CloneMap& map) {
    switch (desc.kind) {
        case FieldKind::Ref: {
            Object* target = desc.getRef(value);
            if (!target) return;
            auto it = map.find(target);
            if (it != map.end()) desc.setRef(value, it->second);
            return;
        }
        case FieldKind::List: {
            // Elements that cannot hold a reference, such as plain numbers, need no visit, which
            // saves walking long lists.
            if (!desc.element->getRef && desc.element->kind != FieldKind::List && desc.element->kind != FieldKind::Record) return;
            size_t n = desc.size(value);
            for (size_t i = 0; i < n; ++i) RemapRefs(*desc.element, desc.at(value, i), map);
            return;
        }
        case FieldKind::Record:
            // Recursing through the fields also reaches references nested deeper, such as those in
            // a list of records.
            for (const FieldInfo& f : desc.record()->fields) RemapRefs(*f.type, f.access(value), map);
            return;
        default:
            return;
    }
}

struct ClonePair {
    const GameObject* original;
    GameObject* clone;
};

// Copies one object and then its children, depth first, so pairs lists each parent before its
// children. Object and transform are both mapped, since a reference may name either. The clones
// get no components here beyond their transform.
GameObject* CloneTree(const GameObject* original, Scene& scene, CloneMap& map, std::vector<ClonePair>& pairs,
                      Transform* parent) {
    GameObject* clone = GameObject::Create(original->name, &scene);
    clone->tag = original->tag;
    clone->layer = original->layer;
    map[original] = clone;
    map[original->transform()] = clone->transform();
    pairs.push_back({original, clone});
    // Attached without keeping the world pose, because the original's local values are written
    // straight afterwards.
    if (parent) clone->transform()->SetParent(parent, false);
    clone->transform()->SetLocalPosition(original->transform()->localPosition());
    clone->transform()->SetLocalRotation(original->transform()->localRotation());
    clone->transform()->SetLocalScale(original->transform()->localScale());
    for (Transform* child : original->transform()->children())
        CloneTree(child->gameObject(), scene, map, pairs, clone->transform());
    return clone;
}

}  // namespace

GameObject* Cloner::Clone(const GameObject* original, Transform* parent, bool keepWorldPose, const Vector3* position,
                          const Quaternion* rotation) {
    if (!original) return nullptr;
    Scene& scene = Engine::Current().scene();
    if (parent && parent->gameObject()->scene() != &scene) {
        Debug::LogError("Instantiate: the parent '" + parent->gameObject()->name + "' is not in the live scene");
        return nullptr;
    }
    // Held back until the tree is complete, so no Awake or OnEnable runs on a clone with missing
    // components or uncopied fields. The early returns come before this line, which keeps it
    // paired with ResumeLifecycle.
    scene.SuspendLifecycle();
    CloneMap map;
    std::vector<ClonePair> pairs;
    GameObject* root = CloneTree(original, scene, map, pairs, nullptr);
    root->name = original->name + "(Clone)";

    // Components first (all of them), so that references between them can be remapped.
    std::vector<std::pair<const Component*, Component*>> components;
    for (auto& [from, to] : pairs) {
        for (auto& c : from->components()) {
            // CloneTree has already copied and mapped the transform, so adding it again would
            // duplicate it.
            if (dynamic_cast<const Transform*>(c.get())) continue;
            Component* copy = to->AddComponent(c->GetClass());
            if (!copy) continue;
            map[c.get()] = copy;
            components.emplace_back(c.get(), copy);
        }
    }
    // The plain copy leaves references pointing into the original tree, and RemapRefs then
    // corrects them in the copy. This cannot be merged with the loop above, because a field may
    // name a component that is added later.
    for (auto& [from, to] : components) {
        for (const FieldInfo& f : from->GetClass().fields) {
            void* dst = f.access(to);
            f.type->copy(dst, f.access(const_cast<Component*>(from)));
            RemapRefs(*f.type, dst, map);
        }
        // Written directly instead of through SetEnabled, which would ask the scene to sync a
        // half-built clone.
        if (auto* b = dynamic_cast<Behaviour*>(to)) b->enabled_ = static_cast<const Behaviour*>(from)->enabled_;
    }

    // Placement: the world pose of the original, or the local pose under the new parent.
    Transform* rt = root->transform();
    const Transform* ot = original->transform();
    // The root has no parent yet, so its local scale is its world scale. An original with scale 2
    // under a parent with scale 3 has a lossy scale of 6, and the clone gets 6 to look the same
    // size.
    if (position || keepWorldPose) {
        rt->SetPosition(position ? *position : ot->position());
        rt->SetRotation(rotation ? *rotation : ot->rotation());
        rt->SetLocalScale(ot->lossyScale());
    }
    // Comes after the placement, so the world pose just set is kept. Otherwise the local pose
    // copied by CloneTree is applied under the new parent.
    if (parent) rt->SetParent(parent, position != nullptr || keepWorldPose);

    // Activation last: the clones' active flags, then Awake/OnEnable through the tree.
    for (auto& [from, to] : pairs) to->activeSelf_ = from->activeSelf();
    // The active state depends on the final parent, so it is worked out only after attaching; a
    // root without a parent counts as being under an active one.
    Transform* p = rt->parent();
    root->RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
    scene.ResumeLifecycle();
    scene.ActivateTree(root);
    return root;
}

// Records sibling indexes from the component's object up to the root, then follows them backwards
// down the clone. For child 0 of the root's child 2 the path is {0, 2}, walked as GetChild(2),
// then GetChild(0). Both trees must still have the same shape and component order, so call it
// before either one changes.
Component* Cloner::Counterpart(const GameObject* originalRoot, GameObject* cloneRoot, const Component* original) {
    std::vector<int> path;
    for (const Transform* t = original->transform(); t && t != originalRoot->transform(); t = t->parent())
        path.push_back(t->GetSiblingIndex());
    Transform* t = cloneRoot->transform();
    for (auto it = path.rbegin(); it != path.rend() && t; ++it) t = t->GetChild(*it);
    if (!t) return nullptr;
    const auto& from = original->gameObject()->components();
    const auto& to = t->gameObject()->components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (from[i].get() == original) return to[i].get();
    return nullptr;
}
