#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/core/EngineSubsystem.h"

class AssetDatabase;
class ClassInfo;
class ContentBuilder;
class GameObject;
class Object;

// Makes one asset of a kind other than prefabs from its file text. `name` is the asset's
// name ("materials/day"); errors it pushes with an empty file are credited to that file.
// The database owns what it returns; an asset with errors is thrown away.
using AssetKindLoader = std::function<Object*(AssetDatabase&, const std::string& name, const std::string& fileText,
                                              std::vector<ContentError>& errors)>;

// The game's content: prefabs and other assets loaded lazily by name from the content
// folder and kept for the engine's lifetime, and scenes built into the live scene. Every
// problem is recorded as a ContentError; a file with errors yields no asset.
class AssetDatabase : public EngineSubsystem {
public:
    explicit AssetDatabase(std::string contentDir);
    ~AssetDatabase() override;

    const std::string& contentDir() const { return contentDir_; }

    // Assets named "<kind>/..." load through this loader from <contentDir>/<kind>/....json.
    void RegisterKind(const std::string& kind, AssetKindLoader loader);

    // "prefabs/follower": its objects live in the asset scene and never get lifecycle calls.
    GameObject* LoadPrefab(const std::string& name);
    // "@prefabs/follower" (the root), "@prefabs/follower:Follower" (a component of the root)
    // or "@materials/day" (an asset of a registered kind).
    Object* Load(const std::string& reference);
    // Builds "scenes/main" into the live scene; its behaviours get Awake/OnEnable once the
    // whole file is built and its references are set. False, with nothing built, on errors.
    bool LoadScene(const std::string& name);
    // Builds a scene in a throwaway scene and checks it: a bad name, its build errors, or else
    // those of the content rules and of RequireInScene. Empty when LoadScene would succeed;
    // nothing is recorded.
    std::vector<ContentError> CheckScene(const std::string& name);

    // The scene `scene` ("scenes/main") must hold a component of `type` somewhere, or it is
    // refused by LoadScene and ValidateAll with `why` ("the game starts from it"). Rules about
    // the components a file does hold are ClassBuilder::Check.
    void RequireInScene(const std::string& scene, const ClassInfo& type, const std::string& why);

    // Loads every file of prefabs/, scenes/ and each registered kind's folder (scenes only
    // as a check, outside the live scene), runs every content rule, and returns every
    // error found, including a scene named in RequireInScene that is missing.
    std::vector<ContentError> ValidateAll();

    // Every error recorded since the start (or the last ClearErrors), each once.
    const std::vector<ContentError>& errors() const { return errors_; }
    std::string FirstErrorText() const;
    void ClearErrors() { errors_.clear(); }

private:
    friend class ContentDocuments;
    friend class ReferenceResolver;

    struct Entry;
    // What a reference to an asset gets while loading content.
    struct AssetLookup {
        Object* object = nullptr;
        // The prefab is still being checked: object is its throwaway copy, the real root
        // arrives through WhenPrefabLoaded.
        bool provisional = false;
        std::string problem;  // why object is null
    };

    struct SceneNeed {
        const ClassInfo* type;
        std::string why;
    };

    Entry& LoadPrefabEntry(const std::string& name);
    Entry& LoadKindEntry(const std::string& name, const AssetKindLoader& loader);
    // `name` is checked, without '@' and without ":Type".
    AssetLookup FindAsset(const std::string& name);
    void WhenPrefabLoaded(const std::string& name, std::function<void(GameObject*)> fix);
    // The text of a content file, bounded in size; null when it cannot be used, with
    // `problem` empty for a missing file and saying why otherwise.
    std::optional<std::string> ReadContentFile(const std::string& name, std::string& problem) const;
    // Errors of lazy loads also go to the engine log, as their callers often only see a
    // null; those found inside LoadScene and ValidateAll are the caller's to show.
    void Record(const std::vector<ContentError>& found);
    void Record(const ContentError& found);

    std::string contentDir_;
    std::unique_ptr<ContentBuilder> builder_;
    std::map<std::string, AssetKindLoader> kinds_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;  // by asset name
    std::map<std::string, std::vector<SceneNeed>> sceneNeeds_;
    std::vector<ContentError> errors_;
    int quiet_ = 0;  // inside LoadScene or ValidateAll
};
