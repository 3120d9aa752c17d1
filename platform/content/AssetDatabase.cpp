/*
 * Loads prefabs, scenes and assets of registered kinds from a content folder and keeps an Entry
 * for each asset it has tried to load, so a later request gets the same object or the same
 * failure. LoadPrefab and Load end in LoadPrefabEntry or LoadKindEntry, which enter the name as
 * Loading before reading, so a request for an asset from inside its own load is recognised.
 * Prefabs and scenes are first built in a scratch scene and built for real only when that gave no
 * errors. Errors end up in one list through Record, which doesn't log them during LoadScene and
 * ValidateAll.
 */
#include "platform/content/AssetDatabase.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/ContentBuilder.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentPath.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace fs = std::filesystem;

// One asset's result. An entry starts as Loading and ends as Loaded or Failed; nothing here resets
// it, so a file that failed is not read again by this database.
struct AssetDatabase::Entry {
    enum class State { Loading, Loaded, Failed };
    State state = State::Loading;
    bool missing = false;
    Object* object = nullptr;
    std::unique_ptr<Object> owned;  // assets of registered kinds; prefabs belong to the asset scene
    std::vector<ContentError> errors;
    // While a prefab loads: the root of the pass under way once its tree exists, and
    // whether that pass builds the real asset or only checks the file.
    GameObject* buildRoot = nullptr;
    bool finalPass = false;
    // Called once with the finished root when the load succeeds, dropped when it fails.
    std::vector<std::function<void(GameObject*)>> whenLoaded;
};

namespace {

// Errors of LoadScene and ValidateAll are the caller's to show; see Record.
struct QuietScope {
    // Counts up rather than setting a flag, so nested scopes stay quiet until the outermost one
    // ends.
    explicit QuietScope(int& depth) : depth_(depth) { ++depth_; }
    ~QuietScope() { --depth_; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
    int& depth_;
};

}  // namespace

AssetDatabase::AssetDatabase(std::string contentDir)
    : contentDir_(std::move(contentDir)), builder_(std::make_unique<ContentBuilder>(*this)) {}

// Defined here because destroying the entries needs the full Entry type, which only this file has.
AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::RegisterKind(const std::string& kind, AssetKindLoader loader) {
    // Prefabs and scenes have their own loading paths. A kind is the first folder of an asset
    // name, so one containing a slash could not be looked up by FindAsset.
    if (kind == "prefabs" || kind == "scenes" || !ContentPath::Problem(kind).empty() || kind.find('/') != std::string::npos) {
        Debug::LogError("AssetDatabase: '" + kind + "' cannot be registered as an asset kind");
        return;
    }
    kinds_[kind] = std::move(loader);
}

GameObject* AssetDatabase::LoadPrefab(const std::string& name) {
    if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
        Record(ContentError{{}, {}, problem});
        return nullptr;
    }
    if (ContentPath::KindOf(name) != "prefabs" || name == "prefabs") {
        Record(ContentError{{}, {}, "'" + name + "' is not a prefab; prefabs live in prefabs/"});
        return nullptr;
    }
    auto it = entries_.find(name);
    // LoadPrefabEntry would hand back the unfinished entry, so a request from inside the prefab's
    // own load is refused here.
    if (it != entries_.end() && it->second->state == Entry::State::Loading) {
        Record(ContentError{ContentPath::FileOf(name), {}, "'" + name + "' was asked for while it is loading"});
        return nullptr;
    }
    Entry& e = LoadPrefabEntry(name);
    return e.state == Entry::State::Loaded ? static_cast<GameObject*>(e.object) : nullptr;
}

// Returns the entry whether the load worked or not; callers look at its state. An existing entry
// comes back at once, even while Loading, so LoadPrefab and FindAsset test for that state first.
AssetDatabase::Entry& AssetDatabase::LoadPrefabEntry(const std::string& name) {
    std::unique_ptr<Entry>& slot = entries_[name];
    if (slot) return *slot;
    // Entered before the build so that references back to this prefab find it as Loading. The
    // Entry lives on the heap, so e stays valid while nested loads add entries of their own.
    slot = std::make_unique<Entry>();
    Entry& e = *slot;
    const std::string file = ContentPath::FileOf(name);
    std::vector<ContentError> found;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(contentDir_) / file, ec)) {
        e.missing = true;
        found.push_back({file, {}, "missing file '" + file + "'"});
    } else {
        // Check the file in a scratch scene first: objects of the asset scene can never be
        // freed, so only a clean file is built again into it.
        auto noteRoot = [&e](GameObject* root) { e.buildRoot = root; };
        {
            Scene scratch(Scene::Kind::Assets);
            GameObject* checked = builder_->BuildPrefab(name, scratch, found, noteRoot);
            if (checked && found.empty()) ContentCheck::Prefab(*checked, file, found);
            // The checked tree goes away with the scratch scene at the end of this block, so its
            // root must not stay reachable.
            e.buildRoot = nullptr;
        }
        if (found.empty()) {
            // Tells FindAsset that the root it gives out from now on is the real asset and no
            // longer provisional.
            e.finalPass = true;
            GameObject* root = builder_->BuildPrefab(name, Engine::Current().assetScene(), found, noteRoot);
            e.finalPass = false;
            e.buildRoot = nullptr;
            if (found.empty() && root) {
                // State and object are set before the fixes run, so a fix that looks this prefab
                // up gets the finished root.
                e.state = Entry::State::Loaded;
                e.object = root;
                auto fixes = std::move(e.whenLoaded);
                for (auto& fix : fixes) fix(root);
            } else if (found.empty()) {
                found.push_back({file, {}, "could not be built"});
            }
        }
    }
    // Reached by a missing file, a failed check and a failed final build alike; the waiting fixes
    // are dropped uncalled.
    if (e.state != Entry::State::Loaded) {
        e.state = Entry::State::Failed;
        e.whenLoaded.clear();
    }
    // Kept on the entry as well as recorded, because FindAsset quotes the first error and
    // ValidateAll collects them from here.
    e.errors = found;
    Record(found);
    return e;
}

// Works like LoadPrefabEntry but in a single pass, with the loader making the object. No buildRoot
// is ever set, so a reference back to an asset of this kind while it loads is reported by
// FindAsset as a cycle.
AssetDatabase::Entry& AssetDatabase::LoadKindEntry(const std::string& name, const AssetKindLoader& loader) {
    std::unique_ptr<Entry>& slot = entries_[name];
    if (slot) return *slot;
    slot = std::make_unique<Entry>();
    Entry& e = *slot;
    const std::string file = ContentPath::FileOf(name);
    std::vector<ContentError> found;
    std::unique_ptr<Object> made;
    std::string problem;
    // There are three outcomes: text, no text with a problem (the file could not be read), and no
    // text without one (there is no such file).
    if (auto text = ReadContentFile(name, problem)) {
        try {
            // Ownership of the returned object passes to made, so it is freed on return if the
            // loader also reported errors. A standard exception becomes a content error like the
            // others, so one bad file doesn't end the whole load.
            made.reset(loader(*this, name, *text, found));
        } catch (const std::exception& ex) {
            found.push_back({file, {}, std::string("could not be loaded: ") + ex.what()});
        }
        for (ContentError& err : found)
            if (err.file.empty()) err.file = file;
        if (found.empty() && !made) found.push_back({file, {}, "the loader of '" + ContentPath::KindOf(name) + "' made nothing"});
    } else if (!problem.empty()) {
        found.push_back({file, {}, problem});
    } else {
        e.missing = true;
        found.push_back({file, {}, "missing file '" + file + "'"});
    }
    if (found.empty()) {
        // Only an unnamed object takes the asset's name; a name set by the loader stays.
        if (made->name.empty()) made->name = name;
        e.owned = std::move(made);
        e.object = e.owned.get();
        e.state = Entry::State::Loaded;
    } else {
        e.state = Entry::State::Failed;
    }
    e.errors = found;
    Record(found);
    return e;
}

// Finds or loads an asset and returns a problem text instead of recording it, so the caller can
// report it where the reference stands. A provisional result is an object of the checking pass,
// valid only until that pass ends.
AssetDatabase::AssetLookup AssetDatabase::FindAsset(const std::string& name) {
    const std::string kind = ContentPath::KindOf(name);
    // KindOf gives back the whole name when there is no kind in front of it.
    if (kind == name) return {nullptr, false, "asset reference '@" + name + "' needs a kind and a name ('@kind/name')"};
    if (kind == "scenes") return {nullptr, false, "scenes are not assets; '@" + name + "' cannot be referenced"};
    const AssetKindLoader* loader = nullptr;
    if (kind != "prefabs") {
        auto k = kinds_.find(kind);
        if (k == kinds_.end()) return {nullptr, false, "no loader for asset kind '" + kind + "' (asked for '@" + name + "')"};
        loader = &k->second;
    }
    // A prefab that refers to itself gets here twice: in the checking pass it receives the scratch
    // root marked provisional, in the final pass the real root.
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second->state == Entry::State::Loading) {
        Entry& e = *it->second;
        if (!e.buildRoot) return {nullptr, false, "'@" + name + "' is still loading (a reference cycle)"};
        return {e.buildRoot, !e.finalPass, {}};
    }
    // A missing file is reported where it is named, not as a file of its own.
    const std::string file = ContentPath::FileOf(name);
    std::error_code ec;
    // No entry is made in this case, so a file added later is found by the next lookup. An asset
    // that already has an entry skips the disk test.
    if (it == entries_.end() && !fs::is_regular_file(fs::path(contentDir_) / file, ec))
        return {nullptr, false, "missing file '" + file + "'"};
    Entry& e = loader ? LoadKindEntry(name, *loader) : LoadPrefabEntry(name);
    if (e.state == Entry::State::Loaded) return {e.object, false, {}};
    // Reached when the entry was made by a direct request such as LoadPrefab, which does record a
    // missing file.
    if (e.missing) return {nullptr, false, "missing file '" + file + "'"};
    return {nullptr, false, "'@" + name + "' has errors; the first: " + (e.errors.empty() ? "?" : e.errors.front().ToString())};
}

// Does nothing unless the prefab is loading at this moment: for a finished, failed or unknown name
// the fix is dropped without a call.
void AssetDatabase::WhenPrefabLoaded(const std::string& name, std::function<void(GameObject*)> fix) {
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second->state == Entry::State::Loading) it->second->whenLoaded.push_back(std::move(fix));
}

// Takes '@kind/name', or the same with ':' and a component type to get that component from the
// prefab's root. Each failure is recorded and gives null.
Object* AssetDatabase::Load(const std::string& reference) {
    if (reference.empty() || reference.front() != '@') {
        Record(ContentError{{}, {}, "asset references start with '@': '" + reference + "'"});
        return nullptr;
    }
    auto [name, typeName] = ContentPath::SplitType(reference.substr(1));
    if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
        Record(ContentError{{}, {}, problem});
        return nullptr;
    }
    AssetLookup found = FindAsset(name);
    // A provisional object would be destroyed with its scratch scene, so it is turned into an
    // error and not handed out.
    if (found.provisional) found = {nullptr, false, "'@" + name + "' was asked for while it is loading"};
    if (!found.object) {
        Record(ContentError{{}, {}, found.problem});
        return nullptr;
    }
    if (reference.find(':') == std::string::npos) return found.object;
    const ClassInfo* cls = ComponentFactory::Find(typeName);
    auto* go = dynamic_cast<GameObject*>(found.object);
    // Stays null for an unknown type, a type that is no component, an asset that is no GameObject,
    // or a root without that component.
    Component* c = cls && cls->isComponent && go ? go->GetComponent(*cls) : nullptr;
    if (!c) {
        Record(ContentError{{}, {}, !cls ? "unknown component type '" + typeName + "'"
                                         : "'@" + name + "' has no " + typeName + " on its root"});
    }
    return c;
}

// Adds the scene's objects to the live scene, or returns false with the errors recorded. The scene
// is built twice, the second time only after CheckScene found nothing.
bool AssetDatabase::LoadScene(const std::string& name) {
    QuietScope quiet(quiet_);
    // Checked in a scratch scene first, so a broken scene leaves nothing in the live one.
    std::vector<ContentError> found = CheckScene(name);
    if (!found.empty()) {
        Record(found);
        return false;
    }
    Scene& live = Engine::Current().scene();
    // Held back during the build so that no object wakes up before the whole scene is known to be
    // good; the roots are activated one by one at the end.
    live.SuspendLifecycle();
    std::vector<GameObject*> roots = builder_->BuildScene(name, live, found);
    live.ResumeLifecycle();
    if (!found.empty()) {
        // Not expected after a clean check; the roots never woke up, so nothing hears of it.
        for (GameObject* root : roots) Object::Destroy(root);
        Record(found);
        return false;
    }
    for (GameObject* root : roots) live.ActivateTree(root);
    return true;
}

// Loads or checks all prefabs, scenes and files of registered kinds and returns their errors
// without repeats. Assets with an entry answer from it and are not read again, while scenes are
// built afresh on each call.
std::vector<ContentError> AssetDatabase::ValidateAll() {
    QuietScope quiet(quiet_);
    std::vector<ContentError> all;
    // The same error can turn up through more than one file, so only its first appearance is kept.
    auto add = [&all](const std::vector<ContentError>& found) {
        for (const ContentError& e : found)
            if (std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e);
    };
    std::error_code ec;
    if (!fs::is_directory(contentDir_, ec)) {
        ContentError e{{}, {}, "content folder '" + contentDir_ + "' does not exist"};
        Record(e);
        return {e};
    }
    // Asset names of the .json files under a top-level folder, in a stable order.
    auto namesIn = [this](const std::string& folder) {
        std::vector<std::string> names;
        std::error_code walkError;
        const fs::path root(contentDir_);
        // A folder that doesn't exist sets walkError at once and gives an empty list, so a content
        // folder may lack any of them.
        for (fs::recursive_directory_iterator it(root / folder, walkError), end; !walkError && it != end; it.increment(walkError)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError) || it->path().extension() != ".json") continue;
            std::string name = it->path().lexically_relative(root).generic_string();
            // Cuts off the five characters of ".json": "prefabs/door.json" gives the asset name
            // "prefabs/door".
            names.push_back(name.substr(0, name.size() - 5));
        }
        // Directory walks come in no fixed order; sorting makes the error list the same on every
        // machine.
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const std::string& name : namesIn("prefabs")) add(LoadPrefabEntry(name).errors);
    // The scan below only sees scenes that exist, so a required scene without a file has to be
    // reported here.
    for (const auto& [scene, needs] : sceneNeeds_) {
        std::error_code missing;
        if (!fs::is_regular_file(fs::path(contentDir_) / ContentPath::FileOf(scene), missing)) {
            ContentError e{ContentPath::FileOf(scene), {},
                           "missing file: the game starts with this scene; is '" + contentDir_ + "' a content folder?"};
            Record(e);
            add({e});
        }
    }
    for (const std::string& name : namesIn("scenes")) {
        std::vector<ContentError> found = CheckScene(name);
        // CheckScene only returns its errors, unlike the two entry loaders, which record their
        // own.
        Record(found);
        add(found);
    }
    for (const auto& [kind, loader] : kinds_)
        for (const std::string& name : namesIn(kind)) add(LoadKindEntry(name, loader).errors);
    return all;
}

// Only the address of the type is kept, so the ClassInfo must live as long as this database.
// Several needs of one scene add up.
void AssetDatabase::RequireInScene(const std::string& scene, const ClassInfo& type, const std::string& why) {
    sceneNeeds_[scene].push_back({&type, why});
}

// Builds the scene in a scratch scene that ends with this call and returns the errors without
// recording them. Required components are looked for only after a build without errors, since a
// partial tree would report them as absent.
std::vector<ContentError> AssetDatabase::CheckScene(const std::string& name) {
    std::vector<ContentError> found;
    if (std::string problem = ContentPath::Problem(name); !problem.empty()) {
        found.push_back(ContentError{{}, {}, problem});
        return found;
    }
    Scene scratch(Scene::Kind::Assets);
    std::vector<GameObject*> roots = builder_->BuildScene(name, scratch, found);
    if (!found.empty()) return found;
    const std::string file = ContentPath::FileOf(name);
    ContentCheck::Scene(roots, file, found);
    auto needs = sceneNeeds_.find(name);
    if (needs == sceneNeeds_.end()) return found;
    for (const SceneNeed& need : needs->second) {
        bool present = false;
        // Walks the trees with an explicit stack, testing each object before its children are
        // added, and stops at the first match. The component may sit at any depth.
        std::vector<const GameObject*> open(roots.begin(), roots.end());
        while (!open.empty() && !present) {
            const GameObject* go = open.back();
            open.pop_back();
            present = go->GetComponent(*need.type) != nullptr;
            for (const Transform* child : go->transform()->children()) open.push_back(child->gameObject());
        }
        if (!present) found.push_back({file, {}, "no " + need.type->name + " in the scene: " + need.why});
    }
    return found;
}

std::string AssetDatabase::FirstErrorText() const { return errors_.empty() ? std::string() : errors_.front().ToString(); }

// Empty with no problem text means there is no such file; empty with one means it exists but could
// not be read, for instance because it is over the size limit.
std::optional<std::string> AssetDatabase::ReadContentFile(const std::string& name, std::string& problem) const {
    problem.clear();
    const fs::path path = fs::path(contentDir_) / ContentPath::FileOf(name);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::string text;
    if (!JsonReader::ReadFile(path.string(), text, problem, JsonLimits{}.maxBytes)) {
        // The reader names the full path; content errors name the file inside the folder.
        if (auto cut = problem.find("': "); cut != std::string::npos) problem = problem.substr(cut + 3);
        return std::nullopt;
    }
    return text;
}

void AssetDatabase::Record(const std::vector<ContentError>& found) {
    for (const ContentError& e : found) Record(e);
}

// Repeats are dropped before logging, so an asset that keeps failing is logged once. Quiet mode
// skips only the log: the error still joins the list, where FirstErrorText can find it, and isn't
// logged if it turns up again later.
void AssetDatabase::Record(const ContentError& found) {
    if (std::find(errors_.begin(), errors_.end(), found) != errors_.end()) return;
    errors_.push_back(found);
    if (quiet_ == 0) Debug::LogError("content: " + found.ToString());
}
