#pragma once
#include <string>
#include <vector>

#include "platform/content/BuildPass.h"
#include "platform/content/ContentDocuments.h"
#include "platform/content/ContentJson.h"
#include "platform/content/FieldWriter.h"

class GameObject;
class Transform;

// The hierarchy pass of ContentBuilder: objects with their name, tag, layer, activity and
// transform, their components (field values through FieldWriter), their children, and
// nested prefab instances with their overrides, read from the parsed files.
class ObjectBuilder {
public:
    ObjectBuilder(ContentDocuments& documents, BuildPass& pass) : documents_(documents), pass_(pass), fields_(pass) {}

    // One object of a file (a prefab instance when it names one) under `parent`; a root
    // (no parent) is held inactive by the pass. Null when it cannot be made at all.
    GameObject* BuildObject(const ContentJson::Json& j, const std::string& ptr, BuildPass::FileContext& ctx, Transform* parent,
                            int depth);
    // The roots of a scene file, {"objects": [...]}, noted in `ctx` by name.
    std::vector<GameObject*> BuildSceneRoots(const ContentJson::Json& root, BuildPass::FileContext& ctx);

private:
    using Json = ContentJson::Json;
    using FileContext = BuildPass::FileContext;

    GameObject* BuildInstance(const Json& j, const std::string& ptr, FileContext& ctx, Transform* parent, int depth);
    // name, tag, layer, active and transform, where present; the caller has checked the keys.
    void ApplyProperties(const Json& j, const std::string& ptr, const FileContext& ctx, GameObject* go);
    void ApplyTransform(const Json& j, const std::string& ptr, const FileContext& ctx, Transform* t);
    void AddComponents(const Json& list, const std::string& ptr, const FileContext& ctx, GameObject* go);
    void AddChildren(const Json& list, const std::string& ptr, FileContext& ctx, GameObject* go, int depth);
    void ApplyOverrides(const Json& j, const std::string& ptr, const FileContext& ctx, GameObject* root, const std::string& prefab);

    ContentDocuments& documents_;
    BuildPass& pass_;
    FieldWriter fields_;
};
