/*
 * Turns the JSON text of one animator asset into a controller or an override set. Load parses the
 * text, picks the kind by its keys, and passes the root to ReadController or ReadOverride, which
 * build the object through a shared Reader. The Reader appends each problem to the caller's error
 * list and lets reading go on, so one load can report several mistakes. Names are linked by the
 * object's Resolve, which runs only after a read without errors. If the error list grew at either
 * step, the half-built object is dropped and Load returns null.
 */
#include "platform/anim/AnimatorAssetLoader.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorOverrideController.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentPath.h"
#include "platform/core/JsonReader.h"

namespace {

using Json = nlohmann::json;

// Strict reading: unknown keys and wrong types are errors, so a typo in content never
// turns silently into a default.
class Reader {
public:
    explicit Reader(std::vector<ContentError>& errors) : errors_(errors) {}

    void Fail(const std::string& path, const std::string& message) { errors_.push_back({{}, path, message}); }

    // Returns false only when j is not an object. Unknown keys are reported but still give true,
    // so the caller reads on: a clip with "lenght" for "length" yields both an unknown key and a
    // missing 'length'.
    bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> keys, const char* what) {
        if (!j.is_object()) {
            Fail(path, std::string("expected ") + what + " (an object)");
            return false;
        }
        for (const auto& item : j.items()) {
            bool known = false;
            for (const char* k : keys) known = known || item.key() == k;
            if (!known) {
                std::string list;
                for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
                Fail(ContentPath::Pointer(path, item.key()), "unknown key '" + item.key() + "' in " + what + " (known: " + list + ")");
            }
        }
        return true;
    }

    // The pointer leads into j and is valid only as long as j is. A member written as null counts
    // as present, so the typed readers report it as a wrong type. A missing member is reported at
    // the parent's path, a mistyped one at its own.
    const Json* Member(const Json& j, const char* key, const std::string& path, bool required) {
        auto it = j.find(key);
        if (it != j.end()) return &*it;
        if (required) Fail(path, std::string("missing '") + key + "'");
        return nullptr;
    }

    // Returns an empty string after a failure; the recorded error is what stops the load, not the
    // return value.
    std::string String(const Json& j, const char* key, const std::string& path, bool required) {
        const Json* v = Member(j, key, path, required);
        if (!v) return {};
        if (!v->is_string()) {
            Fail(ContentPath::Pointer(path, key), "expected a string");
            return {};
        }
        return v->get<std::string>();
    }

    // Takes whole and fractional numbers alike. The empty optional lets a caller tell a missing
    // member from a written 0, which matters for exitTime.
    std::optional<float> Number(const Json& j, const char* key, const std::string& path, bool required) {
        const Json* v = Member(j, key, path, required);
        if (!v) return std::nullopt;
        if (!v->is_number()) {
            Fail(ContentPath::Pointer(path, key), "expected a number");
            return std::nullopt;
        }
        return v->get<float>();
    }

    // Stricter than Number: 3 passes, but 3.0 is stored by the JSON library as a float and is
    // reported.
    std::optional<int> Integer(const Json& j, const char* key, const std::string& path) {
        const Json* v = Member(j, key, path, false);
        if (!v) return std::nullopt;
        if (!v->is_number_integer()) {
            Fail(ContentPath::Pointer(path, key), "expected a whole number");
            return std::nullopt;
        }
        return v->get<int>();
    }

    // The fallback also stands in for a wrong type, but then an error is recorded and Load
    // discards the result.
    bool Bool(const Json& j, const char* key, const std::string& path, bool fallback) {
        const Json* v = Member(j, key, path, false);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            Fail(ContentPath::Pointer(path, key), "expected true or false");
            return fallback;
        }
        return v->get<bool>();
    }

    // Calls each(element, path) for the elements of an optional array member.
    template <class F>
    void Array(const Json& j, const char* key, const std::string& path, bool required, F each) {
        const Json* v = Member(j, key, path, required);
        if (!v) return;
        const std::string at = ContentPath::Pointer(path, key);
        if (!v->is_array()) {
            Fail(at, "expected an array");
            return;
        }
        // Elements get their index as the last path step, so nested calls build paths such as
        // "/states/1/transitions/0".
        for (size_t i = 0; i < v->size(); ++i) each((*v)[i], at + "/" + std::to_string(i));
    }

private:
    // Owned by the caller of Load; a Reader must not outlive it.
    std::vector<ContentError>& errors_;
};

AnimationClip ReadClip(Reader& in, const Json& j, const std::string& path) {
    AnimationClip clip;
    if (!in.Object(j, path, {"name", "length", "loop", "events"}, "a clip")) return clip;
    clip.name = in.String(j, "name", path, true);
    // The 1.0 is only a placeholder: a missing length is already an error, so no loaded clip gets
    // it this way.
    clip.length = in.Number(j, "length", path, true).value_or(1.0f);
    clip.loop = in.Bool(j, "loop", path, false);
    in.Array(j, "events", path, false, [&](const Json& e, const std::string& at) {
        if (!in.Object(e, at, {"time", "function"}, "an event")) return;
        clip.events.push_back({in.Number(e, "time", at, true).value_or(0.0f), in.String(e, "function", at, true)});
    });
    return clip;
}

// Shared by state and any-state transitions. Only the key list differs: canTransitionToSelf is an
// unknown key on a state's own transition.
AnimatorController::Transition ReadTransition(Reader& in, const Json& j, const std::string& path, bool fromAnyState) {
    AnimatorController::Transition t;
    if (fromAnyState) {
        if (!in.Object(j, path, {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, "a transition")) return t;
    } else if (!in.Object(j, path, {"to", "conditions", "exitTime", "duration"}, "a transition")) {
        return t;
    }
    t.to = in.String(j, "to", path, true);
    // The presence of the key switches the exit time on, so "exitTime": 0 still sets hasExitTime.
    if (auto exit = in.Number(j, "exitTime", path, false)) {
        t.hasExitTime = true;
        t.exitTime = *exit;
    }
    t.duration = in.Number(j, "duration", path, false).value_or(0.0f);
    t.canTransitionToSelf = in.Bool(j, "canTransitionToSelf", path, false);
    // A transition without conditions passes here; Resolve rejects it if it has no exit time
    // either.
    in.Array(j, "conditions", path, false, [&](const Json& c, const std::string& at) {
        if (!in.Object(c, at, {"parameter", "mode", "threshold"}, "a condition")) return;
        AnimatorController::Condition cond;
        cond.parameter = in.String(c, "parameter", at, true);
        const std::string mode = in.String(c, "mode", at, true);
        static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
            {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
            {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
            {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
        bool known = false;
        for (const auto& [modeName, value] : kModes)
            if (mode == modeName) {
                cond.mode = value;
                known = true;
            }
        if (!known && !mode.empty()) in.Fail(at + "/mode", "unknown mode '" + mode + "' (If, IfNot, Greater, Less, Equals, NotEqual)");
        cond.threshold = in.Number(c, "threshold", at, false).value_or(0.0f);
        t.conditions.push_back(std::move(cond));
    });
    return t;
}

// Appends to c.parameters directly. The type decides which default field is filled and how
// strictly "default" is read; the other default fields keep their initial values.
void ReadParameter(Reader& in, const Json& j, const std::string& path, AnimatorController& c) {
    if (!in.Object(j, path, {"name", "type", "default"}, "a parameter")) return;
    AnimatorController::Parameter p;
    p.name = in.String(j, "name", path, true);
    const std::string type = in.String(j, "type", path, true);
    const std::string at = ContentPath::Pointer(path, "default");
    if (type == "bool") {
        p.type = AnimatorControllerParameterType::Bool;
        p.defaultBool = in.Bool(j, "default", path, false);
    } else if (type == "float") {
        p.type = AnimatorControllerParameterType::Float;
        p.defaultFloat = in.Number(j, "default", path, false).value_or(0.0f);
    } else if (type == "int") {
        p.type = AnimatorControllerParameterType::Int;
        p.defaultInt = in.Integer(j, "default", path).value_or(0);
    } else if (type == "trigger") {
        p.type = AnimatorControllerParameterType::Trigger;
        // Checked by presence, not by value, so even "default": false on a trigger is an error.
        if (j.contains("default")) in.Fail(at, "a trigger has no default: it always starts cleared");
    } else if (!type.empty()) {
        in.Fail(ContentPath::Pointer(path, "type"), "unknown parameter type '" + type + "' (bool, float, int, trigger)");
    }
    c.parameters.push_back(std::move(p));
}

std::unique_ptr<AnimatorController> ReadController(Reader& in, const Json& root) {
    auto c = std::make_unique<AnimatorController>();
    // The result can be ignored because Load has already made sure that root is an object; the
    // call is here to report unknown keys.
    in.Object(root, "", {"parameters", "clips", "states", "anyState", "defaultState"}, "a controller");
    in.Array(root, "parameters", "", false, [&](const Json& j, const std::string& at) { ReadParameter(in, j, at, *c); });
    in.Array(root, "clips", "", true, [&](const Json& j, const std::string& at) { c->clips.push_back(ReadClip(in, j, at)); });
    in.Array(root, "states", "", true, [&](const Json& j, const std::string& at) {
        AnimatorController::State s;
        if (in.Object(j, at, {"name", "clip", "transitions"}, "a state")) {
            s.name = in.String(j, "name", at, true);
            s.clip = in.String(j, "clip", at, true);
            in.Array(j, "transitions", at, false, [&](const Json& t, const std::string& tat) {
                s.transitions.push_back(ReadTransition(in, t, tat, false));
            });
        }
        // Added even when the element was not an object. The error recorded for it makes Load drop
        // the whole controller.
        c->states.push_back(std::move(s));
    });
    in.Array(root, "anyState", "", false, [&](const Json& j, const std::string& at) {
        c->anyStateTransitions.push_back(ReadTransition(in, j, at, true));
    });
    c->defaultState = in.String(root, "defaultState", "", false);
    return c;
}

// Loads the base controller through the database while this asset is still being read, so the base
// is looked up before the clips are.
std::unique_ptr<AnimatorOverrideController> ReadOverride(Reader& in, const Json& root, AssetDatabase& database) {
    auto o = std::make_unique<AnimatorOverrideController>();
    in.Object(root, "", {"controller", "clips"}, "an override set");
    const std::string base = in.String(root, "controller", "", true);
    if (!base.empty()) {
        // Without a leading '@' nothing is loaded. A cast of null gives null, so a missing '@', a
        // failed load and an asset of another kind all end in the one error below. An override set
        // is not an AnimatorController, so it cannot serve as a base.
        Object* loaded = base.front() == '@' ? database.Load(base) : nullptr;
        auto* controller = dynamic_cast<AnimatorController*>(loaded);
        if (!controller) in.Fail("/controller", "'" + base + "' is not a controller that loads cleanly (write \"@animators/name\")");
        o->runtimeAnimatorController = controller;
    }
    // Here clips is an object keyed by base clip name, not an array as in a controller, so Member
    // is used instead of Array.
    const Json* clips = in.Member(root, "clips", "", true);
    if (clips && !clips->is_object()) in.Fail("/clips", "expected an object: base clip name -> the clip that replaces it");
    if (clips && clips->is_object())
        for (const auto& item : clips->items())
            o->overrides.push_back({item.key(), ReadClip(in, item.value(), ContentPath::Pointer("/clips", item.key()))});
    return o;
}

}  // namespace

// The returned object is new and owned by the caller. On null, errors holds at least one new
// entry.
Object* AnimatorAssetLoader::Load(AssetDatabase& database, const std::string& name, const std::string& fileText,
                                  std::vector<ContentError>& errors) {
    Json root;
    if (std::string problem; !JsonReader::Parse(fileText, root, problem)) {
        errors.push_back({{}, {}, problem});
        return nullptr;
    }
    // The caller's list may already hold problems, so success is judged by growth from this size,
    // not by emptiness.
    const size_t before = errors.size();
    Reader in(errors);
    if (!root.is_object()) {
        in.Fail("", "expected an object: a controller (with \"states\") or an override set (with \"controller\")");
        return nullptr;
    }
    // Either key alone decides the kind. With neither, the file is read as a controller and the
    // missing "states" is reported there.
    const bool isOverride = root.contains("controller");
    if (isOverride && root.contains("states")) {
        in.Fail("", "a file is a controller (\"states\") or an override set (\"controller\"), not both");
        return nullptr;
    }
    std::unique_ptr<Object> made;
    if (isOverride) {
        auto o = ReadOverride(in, root, database);
        // Resolving after a failed read would add misleading follow-up errors, such as a state
        // whose clip is missing only because the clip itself could not be read.
        if (errors.size() == before) o->Resolve(errors);
        made = std::move(o);
    } else {
        auto c = ReadController(in, root);
        if (errors.size() == before) c->Resolve(errors);
        made = std::move(c);
    }
    // Covers both the read and Resolve; returning here lets the unique_ptr delete the object.
    if (errors.size() != before) return nullptr;
    made->name = name;
    return made.release();
}
