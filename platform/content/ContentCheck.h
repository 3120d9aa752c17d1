#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentError.h"

class Component;
class GameObject;

// Runs the content rules of component types (ClassBuilder::Check) over objects built from
// one file, and is what a rule reports through. An error names the file, the object as
// content refers to it with the component's type ("Stage 1/Target:Target"; "." is a
// prefab's root) and the field:
//   prefabs/levels/level2.json: Stage 1:LevelPart: m_target: a stage needs a finish target
class ContentCheck {
public:
    // Every rule of every component under the roots, depth first in file order. A prefab
    // file has one root, named "." in errors; a scene's roots go by their names.
    static void Prefab(const GameObject& root, const std::string& file, std::vector<ContentError>& errors);
    static void Scene(const std::vector<GameObject*>& roots, const std::string& file, std::vector<ContentError>& errors);

    // The checked component breaks a rule; `field` names the field ("m_levels/2"), or is
    // empty when the rule is about the component as a whole.
    void Fail(std::string_view field, const std::string& message);

private:
    ContentCheck(const std::string& file, std::vector<ContentError>& errors) : file_(file), errors_(errors) {}
    void Walk(const GameObject& object, const std::string& path);

    const std::string& file_;
    std::vector<ContentError>& errors_;
    std::string where_;                 // "path:Type" of the component being checked
};
