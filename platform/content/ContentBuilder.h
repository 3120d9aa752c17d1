#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"

class AssetDatabase;
class GameObject;
class Scene;

// Turns prefab and scene files into objects of a given scene: the hierarchy, components,
// field values, nested prefab instances with their overrides, then the references once the
// whole file is built. It keeps each file's parsed text, so a prefab nested many times is
// read once. Lifecycle is the caller's business: roots stay inactive while they are built,
// so no behaviour can wake up half-made.
class ContentBuilder {
public:
    explicit ContentBuilder(AssetDatabase& database);
    ~ContentBuilder();
    ContentBuilder(const ContentBuilder&) = delete;
    ContentBuilder& operator=(const ContentBuilder&) = delete;

    // Builds the prefab file `name` ("prefabs/follower") into `scene`. treeBuilt hears the
    // root once every object exists, before references are resolved. Null when the file
    // cannot be read at all; otherwise the root, valid only when no error was added.
    GameObject* BuildPrefab(const std::string& name, Scene& scene, std::vector<ContentError>& errors,
                            const std::function<void(GameObject*)>& treeBuilt);
    // Builds the root objects of the scene file `name` into `scene`.
    std::vector<GameObject*> BuildScene(const std::string& name, Scene& scene, std::vector<ContentError>& errors);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
