#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorOverrideController.h"
#include "platform/anim/AnimatorPose.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

// Plays an AnimatorController on its object: parameters, the current state and its clip,
// transitions and clip events. It advances after every behaviour's Update, on the scaled
// game clock times `speed` (AnimatorManager), so a headless run keeps the game's timing.
// Clip events call the named method of every component on this object, nothing further.
// An animator that is disabled (or whose object is deactivated) starts over from its
// default state when it comes back, as the reference engine's does.
//
// As in the reference engine: a transition with an exit time may fire only in the frame
// whose playback crosses that time (exit times below 1 come round again every loop), so a
// condition that becomes true later waits for the next crossing, if any. A blend does not
// switch states at once: the source stays the current state and the target is the next
// one until the blend ends, and no transition is taken while it runs. The clip being
// blended in plays (and fires its events) from the start of the blend; the source's stop.
class Animator final : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void OnEnable() override;
    void OnDisable() override;

    Ref<AnimatorController> controller() const { return m_controller; }
    // Another controller starts over from its default state; the override set is dropped
    // unless it belongs to the new controller.
    void SetController(Ref<AnimatorController> value);
    Ref<AnimatorOverrideController> GetOverride() const { return m_override; }
    // Swaps clips. When the set belongs to the controller already playing, the state, its
    // time and the parameters stay (the new clip plays from the same time); a set of another
    // controller switches to that controller from its default state. Null: the base clips.
    void SetOverride(Ref<AnimatorOverrideController> value);

    float speed() const { return m_speed; }
    void SetSpeed(float value);  // below 0 is taken as 0

    // Unknown names and mismatched types log a warning (once per name) and change nothing.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);    // stays set until a transition uses it
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is set
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // Jumps to the state at once (no blend), at the given normalised time.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // Back to the default state at time 0, parameters at their defaults, triggers cleared.
    void Rebind();

    // Empty while there is no usable controller. During a blend: the state blended out.
    const std::string& GetCurrentStateName() const;
    // The state a running blend leads to; empty while none runs.
    const std::string& GetNextStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Time in the current state over its clip's length: above 1 after the first pass.
    float GetCurrentNormalizedTime() const;
    bool IsInTransition() const;
    AnimatorPose GetPose() const;

    // One frame of playback: `deltaTime` of game time, times speed. Called by AnimatorManager.
    void Advance(float deltaTime);

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    using Type = AnimatorControllerParameterType;

    // Follows the fields (content and clones set them directly); false without a usable controller.
    bool Bound() const;
    void BindTo(const AnimatorController* c) const;
    void ResetPlayState() const;
    // `state` becomes current at `time` seconds, with no blend running.
    void StartState(int state, double time) const;
    Value* Find(std::string_view name, std::initializer_list<Type> types, const char* use) const;
    void Warn(const std::string& key, const std::string& message) const;
    const AnimatorController::Transition* NextTransition() const;
    // The transition's exit time was crossed since the state's last transition check.
    bool ExitCrossed(const AnimatorController::Transition& t) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    // Playback until the next moment a transition may fire: an exit time, or a blend's end.
    double TimeToNextCheck() const;
    void Enter(const AnimatorController::Transition& t);
    void EndBlend();
    // False when an event changed the play state or switched this animator off.
    bool FireEvents(const AnimationClip& clip, double from, double to);
    bool CallEvent(const AnimationClip& clip, const AnimationEvent& e);
    double clipLength() const;

    Ref<AnimatorController> m_controller;
    Ref<AnimatorOverrideController> m_override;
    float m_speed = 1.0f;

    // Play state, rebuilt from the fields on first use (hence mutable: reading a fresh
    // clone's state binds it).
    mutable Ref<AnimatorController> bound_;
    mutable Ref<AnimatorOverrideController> boundOverride_;
    mutable const AnimatorController* controller_ = nullptr;
    mutable std::vector<Value> values_;
    mutable std::vector<const AnimationClip*> stateClips_;  // per state, after the override
    mutable int state_ = -1;
    mutable double time_ = 0.0;          // seconds in the current state
    mutable double checkedUntil_ = 0.0;  // state time of its last transition check
    mutable int next_ = -1;              // the state a blend leads to, else -1
    mutable double nextTime_ = 0.0;      // seconds the next state has played
    mutable double blendDuration_ = 0.0;
    mutable double blendElapsed_ = 0.0;
    mutable uint32_t changes_ = 0;  // play-state changes from outside the playback itself
    mutable std::vector<std::string> warned_;
    bool startOver_ = false;
};
