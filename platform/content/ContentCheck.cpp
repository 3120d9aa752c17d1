/*
 * Walks built objects depth first and runs the check rules of each component's class, passing
 * itself so a rule can report through Fail. Walk sets where_ before the rules run, and Fail
 * combines it with the file name, so a rule need not state its own location.
 */
#include "platform/content/ContentCheck.h"

#include <algorithm>

#include "platform/core/ClassInfo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

void ContentCheck::Prefab(const GameObject& root, const std::string& file, std::vector<ContentError>& errors) {
    ContentCheck check(file, errors);
    check.Walk(root, ".");
}

void ContentCheck::Scene(const std::vector<GameObject*>& roots, const std::string& file, std::vector<ContentError>& errors) {
    ContentCheck check(file, errors);
    for (const GameObject* root : roots)
        if (root) check.Walk(*root, root->name);
}

void ContentCheck::Walk(const GameObject& object, const std::string& path) {
    for (const auto& component : object.components()) {
        const ClassInfo& type = component->GetClass();
        if (type.checks.empty()) continue;
        where_ = path + ":" + type.name;
        for (const ContentCheckRule& rule : type.checks) rule(*component, *this);
    }
    // Children of "." drop the dot: a child Stage 1 gets the path "Stage 1", and its child Target
    // gets "Stage 1/Target".
    for (const Transform* child : object.transform()->children())
        Walk(*child->gameObject(), path == "." ? child->gameObject()->name : path + "/" + child->gameObject()->name);
}

void ContentCheck::Fail(std::string_view field, const std::string& message) {
    ContentError e{file_, where_, field.empty() ? message : std::string(field) + ": " + message};
    if (std::find(errors_.begin(), errors_.end(), e) == errors_.end()) errors_.push_back(std::move(e));
}
