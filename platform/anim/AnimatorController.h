#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/content/ContentError.h"
#include "platform/core/Object.h"

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
// If/IfNot test bools and triggers; the others compare floats and ints with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// The state machine of an animated character, loaded from content ("@animators/person")
// or built by code. It is shared by every Animator that uses it and read-only once one
// does: the play state (current state, times, parameter values) lives in the Animator.
// Authoring data names things; Resolve() turns the names into indices once.
class AnimatorController final : public Object {
public:
    struct Parameter {
        std::string name;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
        float defaultFloat = 0.0f;
        int defaultInt = 0;
        bool defaultBool = false;  // bools only; triggers always start cleared
    };
    struct Condition {
        std::string parameter;
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.0f;
        int parameterIndex = -1;  // set by Resolve
    };
    struct Transition {
        std::string to;
        std::vector<Condition> conditions;  // all must hold
        // With an exit time the transition may fire only once the state has played that
        // much (normalised: 0.9 is 90% of the first pass, 2.5 is two and a half loops).
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;             // seconds of blend; the new state is current from the start
        bool canTransitionToSelf = false;  // any-state transitions only
        int toIndex = -1;                  // set by Resolve
    };
    struct State {
        std::string name;
        std::string clip;
        std::vector<Transition> transitions;  // tried in order, after the any-state ones
        int clipIndex = -1;                   // set by Resolve
    };

    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<State> states;
    std::vector<Transition> anyStateTransitions;  // tried first, in order, from every state
    std::string defaultState;                     // empty: the first state

    // Checks the whole machine and links names to indices. Each problem carries the path of
    // the offending value as the content file writes it ("/states/1/transitions/0/to").
    // An animator refuses a controller that was not resolved cleanly.
    bool Resolve(std::vector<ContentError>& problems);
    bool resolved() const { return resolved_; }

    int FindParameter(std::string_view parameterName) const;
    int FindState(std::string_view stateName) const;
    int FindClip(std::string_view clipName) const;
    int defaultStateIndex() const { return defaultIndex_; }

private:
    void ResolveTransition(Transition& t, const std::string& path, bool fromAnyState, std::vector<ContentError>& problems);

    bool resolved_ = false;
    int defaultIndex_ = -1;
};
