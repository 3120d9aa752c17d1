#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/content/ContentError.h"

class Component;
class GameObject;
class Scene;
struct FieldInfo;
struct TypeDesc;

// One build of one file (and the prefabs it nests) into one scene, shared by the passes of
// ContentBuilder: where errors go, the files being read, the references that wait for the
// whole tree, and the roots held inactive until the end.
class BuildPass {
public:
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

    BuildPass(Scene& scene, std::vector<ContentError>& errors) : scene(scene), errors_(errors) {}

    // Records a problem, once.
    void Fail(const std::string& file, const std::string& path, const std::string& message);
    void Fail(const FileContext& ctx, const std::string& path, const std::string& message) { Fail(ctx.file, path, message); }

    // A root stays inactive until the end, so that setting a behaviour's enabled flag cannot
    // wake it up early; SetActive on it only notes what the file asks for.
    void Hold(GameObject* root);
    void SetActive(GameObject* go, bool value);
    void ReleaseHeld();

    Scene& scene;
    std::deque<FileContext> contexts;  // stable addresses for PendingRef::context
    std::unordered_map<Component*, std::vector<PendingRef>> refs;  // by owner: overrides drop them fast
    size_t refCount = 0;
    std::vector<std::string> chain;  // the prefabs being instanced, outermost first

private:
    std::vector<ContentError>& errors_;
    std::vector<std::pair<GameObject*, bool>> heldRoots_;  // second: the activity the file asks for
};
