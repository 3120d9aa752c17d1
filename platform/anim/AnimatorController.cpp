/*
 * Checks a controller's data and links its names to indices. Resolve first checks names and
 * prepares clips, then links each state to its clip and hands every transition to
 * ResolveTransition, which links the target state and the condition parameters. The Find methods
 * do the lookups and give -1 for an unknown name, which Resolve turns into a problem. The indices
 * are positions in the public vectors, so Resolve must run again after those change.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>
#include <set>

namespace {

bool IsFlag(AnimatorControllerParameterType type) {
    return type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
}

// Works for any item type with a name member. The later of two equal names is the one reported,
// and empty names get their own message instead of counting as duplicates.
template <class T>
void CheckUniqueNames(const std::vector<T>& items, const std::string& list, const char* what, std::vector<ContentError>& problems) {
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string at = "/" + list + "/" + std::to_string(i) + "/name";
        if (items[i].name.empty()) problems.push_back({{}, at, std::string("a ") + what + " needs a name"});
        else if (!seen.insert(items[i].name).second)
            problems.push_back({{}, at, std::string("two ") + what + "s are named '" + items[i].name + "'"});
    }
}

}  // namespace

// May be run again: the links are looked up afresh, and resolved_ is cleared first so an earlier
// success cannot outlast a failed run.
bool AnimatorController::Resolve(std::vector<ContentError>& problems) {
    const size_t before = problems.size();
    resolved_ = false;
    CheckUniqueNames(parameters, "parameters", "parameter", problems);
    CheckUniqueNames(clips, "clips", "clip", problems);
    CheckUniqueNames(states, "states", "state", problems);
    for (size_t i = 0; i < clips.size(); ++i) clips[i].Prepare("/clips/" + std::to_string(i), problems);

    for (size_t s = 0; s < states.size(); ++s) {
        State& st = states[s];
        const std::string at = "/states/" + std::to_string(s);
        st.clipIndex = FindClip(st.clip);
        if (st.clipIndex < 0) problems.push_back({{}, at + "/clip", "state '" + st.name + "' plays clip '" + st.clip + "', which is not in clips"});
        for (size_t t = 0; t < st.transitions.size(); ++t)
            ResolveTransition(st.transitions[t], at + "/transitions/" + std::to_string(t), false, problems);
    }
    for (size_t t = 0; t < anyStateTransitions.size(); ++t)
        ResolveTransition(anyStateTransitions[t], "/anyState/" + std::to_string(t), true, problems);

    if (states.empty()) {
        problems.push_back({{}, "/states", "a controller needs at least one state"});
    } else {
        // An empty name picks state 0, which exists because the list was just found not to be
        // empty.
        defaultIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
        if (defaultIndex_ < 0) problems.push_back({{}, "/defaultState", "default state '" + defaultState + "' is not a state"});
    }
    // Only problems added by this call count; ones already in the list do not make it fail.
    resolved_ = problems.size() == before;
    return resolved_;
}

void AnimatorController::ResolveTransition(Transition& t, const std::string& path, bool fromAnyState,
                                           std::vector<ContentError>& problems) {
    t.toIndex = FindState(t.to);
    if (t.toIndex < 0) problems.push_back({{}, path + "/to", "transition to '" + t.to + "', which is not a state"});
    // Without either it would fire every frame.
    if (t.conditions.empty() && !t.hasExitTime)
        problems.push_back({{}, path, "a transition needs a condition or an exit time"});
    // NaN compares false with everything, so the range test alone would let it through; isfinite
    // catches it and infinity.
    if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.0f))
        problems.push_back({{}, path + "/exitTime", "exit time must be 0 or more (normalised)"});
    if (!std::isfinite(t.duration) || t.duration < 0.0f)
        problems.push_back({{}, path + "/duration", "duration must be 0 or more seconds"});
    // The asset loader already rejects this key on a state's transition, so this catches
    // controllers built by code.
    if (t.canTransitionToSelf && !fromAnyState)
        problems.push_back({{}, path + "/canTransitionToSelf", "only any-state transitions choose this; a state's own transition to itself always may"});
    for (size_t c = 0; c < t.conditions.size(); ++c) {
        Condition& cond = t.conditions[c];
        const std::string at = path + "/conditions/" + std::to_string(c);
        cond.parameterIndex = FindParameter(cond.parameter);
        if (cond.parameterIndex < 0) {
            problems.push_back({{}, at + "/parameter", "no parameter named '" + cond.parameter + "'"});
            // Going on with an index of -1 would read outside parameters below.
            continue;
        }
        const bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
        // Both sides must agree: Greater on a bool gives false against true and is reported, while
        // Greater on a float gives false against false and passes.
        if (flagMode != IsFlag(parameters[cond.parameterIndex].type))
            problems.push_back({{}, at + "/mode", flagMode ? "If and IfNot test bool and trigger parameters; '" + cond.parameter + "' is a number"
                                                           : "'" + cond.parameter + "' is a bool or trigger: test it with If or IfNot"});
    }
}

// Linear search; the first match wins and -1 means not found, as in the two lookups below.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(std::string_view clipName) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}
