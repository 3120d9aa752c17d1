/*
 * Plays a controller's state graph, with its clocks in seconds. Calls that read or change the play
 * state go through Bound first, which compares the controller and override fields with what was
 * last bound and rebuilds what differs. Advance cuts a frame at exit times and blend ends, and in
 * turn checks transitions, moves the clocks and fires clip events. Event handlers may call back
 * into this object, so outside changes to the play state raise changes_, and a running Advance
 * stops when it sees the count move.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/AnimatorManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

const std::string kNoState;
// Enough for a chain of exit-time transitions inside one long frame; a loop of
// zero-length hops cannot spin the frame forever.
constexpr int kMaxPassesPerFrame = 16;
// Slack in seconds for rounding: a clock summed from many steps may land just short of an exit
// point.
constexpr double kTimeEpsilon = 1e-9;

const char* TypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}

}  // namespace

void Animator::Reflect(ClassBuilder& r) {
    r.Field("m_controller", &Animator::m_controller)
        .Field("m_override", &Animator::m_override)
        .Field("m_speed", &Animator::m_speed);
}

void Animator::OnEnable() {
    if (auto* manager = Engine::Current().GetSubsystem<AnimatorManager>()) {
        manager->Add(this);
    } else {
        static bool told = false;
        if (!std::exchange(told, true))
            Debug::LogError("Animator: the engine has no AnimatorManager, so no animator plays; add one at start");
    }
    // Only a return after OnDisable rebinds; the first enable leaves binding to the first Bound
    // call.
    if (std::exchange(startOver_, false)) Rebind();
}

void Animator::OnDisable() {
    if (auto* manager = Engine::Current().GetSubsystem<AnimatorManager>()) manager->Remove(this);
    startOver_ = true;
}

void Animator::SetController(Ref<AnimatorController> value) {
    // Bound takes the controller from the override when one is set, so a set for another
    // controller would win over the new value.
    if (m_override && !(m_override->runtimeAnimatorController == value)) m_override = nullptr;
    m_controller = value;
    Bound();
}

void Animator::SetOverride(Ref<AnimatorOverrideController> value) {
    if (value) m_controller = value->runtimeAnimatorController;
    m_override = value;
    Bound();
}

void Animator::SetSpeed(float value) {
    // Written negated so that NaN is caught too.
    if (!(value >= 0.0f)) {
        Warn("speed", "Animator on '" + gameObject()->name + "': speed " + std::to_string(value) + " is taken as 0");
        value = 0.0f;
    }
    m_speed = value;
}

// A controller change restarts everything; an override change only repoints the clips, so state,
// times and parameters survive. An unresolved override falls back to m_controller with its base
// clips, an unresolved controller to none.
bool Animator::Bound() const {
    AnimatorOverrideController* ov = m_override.get();
    if (ov && !ov->resolved()) {
        Warn("override", "Animator on '" + gameObject()->name + "': override set '" + ov->name + "' was not resolved; its clips are ignored");
        ov = nullptr;
    }
    AnimatorController* c = ov ? ov->runtimeAnimatorController.get() : m_controller.get();
    if (c && !c->resolved()) {
        Warn("controller", "Animator on '" + gameObject()->name + "': controller '" + c->name + "' was not resolved; nothing plays");
        c = nullptr;
    }
    if (!(bound_ == Ref<AnimatorController>(c))) BindTo(c);
    if (!c) return false;
    if (!(boundOverride_ == Ref<AnimatorOverrideController>(ov)) || stateClips_.empty()) {
        boundOverride_ = ov;
        stateClips_.resize(c->states.size());
        for (size_t s = 0; s < c->states.size(); ++s) {
            const AnimationClip& base = c->clips[c->states[s].clipIndex];
            const AnimationClip* swapped = ov ? ov->Find(base.name) : nullptr;
            stateClips_[s] = swapped ? swapped : &base;
        }
        // Makes a running Advance stop: the clip whose events it is walking may no longer be the
        // one in use.
        ++changes_;
    }
    return true;
}

// The controller is set before ResetPlayState, which reads the parameters and default state from
// it. stateClips_ is emptied because its pointers lead to the old clips; Bound refills it.
void Animator::BindTo(const AnimatorController* c) const {
    bound_ = c;
    controller_ = c;
    boundOverride_ = nullptr;
    stateClips_.clear();
    ResetPlayState();
}

void Animator::ResetPlayState() const {
    values_.assign(controller_ ? controller_->parameters.size() : 0, Value{});
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorController::Parameter& p = controller_->parameters[i];
        // Only Bool parameters take a default for b, so triggers start unset.
        values_[i] = {p.defaultFloat, p.defaultInt, p.type == Type::Bool && p.defaultBool};
    }
    StartState(controller_ ? controller_->defaultStateIndex() : -1, 0.0);
    ++changes_;
}

void Animator::StartState(int state, double time) const {
    state_ = state;
    time_ = time;
    // An exit time exactly where the state starts counts as crossed.
    checkedUntil_ = time - 2.0 * kTimeEpsilon;
    next_ = -1;
    nextTime_ = blendDuration_ = blendElapsed_ = 0.0;
}

// Bound and the setters can run every frame; the key limits each complaint to one line per
// animator.
void Animator::Warn(const std::string& key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Debug::LogWarning(message);
}

// The result points into values_, which ResetPlayState refills, so use it at once. Binding first
// keeps a parameter set before the first frame from being overwritten by a later bind.
Animator::Value* Animator::Find(std::string_view name, std::initializer_list<Type> types, const char* use) const {
    if (!Bound()) return nullptr;
    const int index = controller_->FindParameter(name);
    // Built only on a misuse: parameters are set by every crowd member every frame.
    auto who = [this] { return "Animator on '" + (gameObject() ? gameObject()->name : std::string()) + "': "; };
    if (index < 0) {
        Warn("?" + std::string(name), who() + "no parameter '" + std::string(name) + "' in controller '" + controller_->name + "'");
        return nullptr;
    }
    const Type type = controller_->parameters[index].type;
    if (std::find(types.begin(), types.end(), type) == types.end()) {
        Warn(std::string(use) + ":" + std::string(name),
             who() + use + " on '" + std::string(name) + "', which is a " + TypeName(type) + " parameter");
        return nullptr;
    }
    return &values_[index];
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Find(name, {Type::Bool}, "SetBool")) v->b = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Find(name, {Type::Float}, "SetFloat")) v->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Find(name, {Type::Int}, "SetInteger")) v->i = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Find(name, {Type::Trigger}, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Find(name, {Type::Trigger}, "ResetTrigger")) v->b = false;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name, {Type::Bool, Type::Trigger}, "GetBool");
    return v && v->b;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name, {Type::Float}, "GetFloat");
    return v ? v->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name, {Type::Int}, "GetInteger");
    return v ? v->i : 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!Bound()) return;
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        Warn("play:" + std::string(stateName), "Animator on '" + gameObject()->name + "': Play('" + std::string(stateName) +
                                                   "'): controller '" + controller_->name + "' has no such state");
        return;
    }
    // The length is that of the clip after overrides: 0.5 in a 2 s clip starts at 1 s. Negative
    // times start at 0; parameters keep their values.
    StartState(index, std::max(0.0, static_cast<double>(normalizedTime)) * static_cast<double>(stateClips_[index]->length));
    ++changes_;
}

void Animator::Rebind() {
    if (Bound()) ResetPlayState();
}

const std::string& Animator::GetCurrentStateName() const {
    return Bound() && state_ >= 0 ? controller_->states[state_].name : kNoState;
}

const std::string& Animator::GetNextStateName() const {
    return Bound() && next_ >= 0 ? controller_->states[next_].name : kNoState;
}

bool Animator::IsInState(std::string_view stateName) const { return Bound() && state_ >= 0 && controller_->states[state_].name == stateName; }

float Animator::GetCurrentNormalizedTime() const { return Bound() ? static_cast<float>(time_ / clipLength()) : 0.0f; }

bool Animator::IsInTransition() const { return Bound() && next_ >= 0; }

AnimatorPose Animator::GetPose() const {
    AnimatorPose pose;
    if (!Bound()) return pose;
    // Looping clips wrap, others hold their end: 2.5 s into a 2 s clip gives 0.5 or 2.
    auto clipTime = [](const AnimationClip& clip, double t) {
        return static_cast<float>(clip.loop ? std::fmod(t, static_cast<double>(clip.length)) : std::min(t, static_cast<double>(clip.length)));
    };
    if (next_ < 0) {
        pose.clip = stateClips_[state_];
        pose.clipTime = clipTime(*pose.clip, time_);
        return pose;
    }
    // The pose blends from the current state's clip towards the next one's.
    pose.clip = stateClips_[next_];
    pose.clipTime = clipTime(*pose.clip, nextTime_);
    pose.previousClip = stateClips_[state_];
    pose.previousClipTime = clipTime(*pose.previousClip, time_);
    // blendDuration_ is above 0 here, since Enter starts a blend only for a positive duration. 0.1
    // s into a 0.4 s blend gives 0.25.
    pose.weight = static_cast<float>(std::min(1.0, blendElapsed_ / blendDuration_));
    return pose;
}

double Animator::clipLength() const { return static_cast<double>(stateClips_[state_]->length); }

namespace {

// The latest exit point of `exitTime` (normalised) at or before `time` in a clip of `length`
// seconds: once at exitTime for 1 or more, at every loop's exitTime below 1. Negative when
// none has come yet.
double LatestExitPoint(double exitTime, double length, double time) {
    if (exitTime >= 1.0) return exitTime * length <= time + kTimeEpsilon ? exitTime * length : -1.0;
    // Exit time 0.75 in a 2 s clip at time 4: floor(2 - 0.75) = 1, so the latest point is 1.75 x 2
    // = 3.5 s. At time 1 the floor is -1: none yet.
    const double loops = std::floor((time + kTimeEpsilon) / length - exitTime);
    return loops < 0.0 ? -1.0 : (loops + exitTime) * length;
}

// The first exit point after `time`; infinity when none comes.
double NextExitPoint(double exitTime, double length, double time) {
    if (exitTime >= 1.0) return exitTime * length > time + kTimeEpsilon ? exitTime * length : std::numeric_limits<double>::infinity();
    // One loop after the latest point: 2.75 x 2 = 5.5 s in the same example. Standing exactly on
    // 3.5 s also gives 5.5, so a point already reached does not hold Advance at a zero step.
    const double loops = std::floor((time + kTimeEpsilon) / length - exitTime) + 1.0;
    return (std::max(loops, 0.0) + exitTime) * length;
}

}  // namespace

// Crossed means after checkedUntil_ and not after time_. A point at 1.5 s counts when the last
// check was at 1.4 and time is 1.5; at the next check checkedUntil_ is 1.5 and it no longer does.
bool Animator::ExitCrossed(const AnimatorController::Transition& t) const {
    if (!t.hasExitTime) return true;
    const double point = LatestExitPoint(static_cast<double>(t.exitTime), clipLength(), time_);
    return point >= 0.0 && point > checkedUntil_ + kTimeEpsilon;
}

// All conditions must hold, and an empty list holds. If and IfNot read b; the other modes compare
// the int or float as a double.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const AnimatorController::Condition& c : t.conditions) {
        const Value& v = values_[c.parameterIndex];
        const bool isInt = controller_->parameters[c.parameterIndex].type == Type::Int;
        const double x = isInt ? static_cast<double>(v.i) : static_cast<double>(v.f);
        const double threshold = static_cast<double>(c.threshold);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > threshold; break;
            case AnimatorConditionMode::Less: ok = x < threshold; break;
            case AnimatorConditionMode::Equals: ok = x == threshold; break;
            case AnimatorConditionMode::NotEqual: ok = x != threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Order is priority: any-state transitions come before the state's own, and the first match in a
// list wins.
const AnimatorController::Transition* Animator::NextTransition() const {
    for (const auto& t : controller_->anyStateTransitions) {
        if (t.toIndex == state_ && !t.canTransitionToSelf) continue;
        if (ExitCrossed(t) && ConditionsHold(t)) return &t;
    }
    for (const auto& t : controller_->states[state_].transitions)
        if (ExitCrossed(t) && ConditionsHold(t)) return &t;
    return nullptr;
}

// Infinity means nothing ahead needs a stop, and Advance then takes all the remaining time.
// Transitions without an exit time add no stop; they are tried at each check Advance makes.
double Animator::TimeToNextCheck() const {
    if (next_ >= 0) return std::max(0.0, blendDuration_ - blendElapsed_);
    double soonest = std::numeric_limits<double>::infinity();
    // Every exit time stops the playback, whether its conditions hold yet or not: an event
    // on the way may set them, and the check belongs at the exit time itself.
    auto consider = [&](const AnimatorController::Transition& t) {
        if (t.hasExitTime) soonest = std::min(soonest, NextExitPoint(static_cast<double>(t.exitTime), clipLength(), time_) - time_);
    };
    for (const auto& t : controller_->anyStateTransitions)
        if (t.toIndex != state_ || t.canTransitionToSelf) consider(t);
    for (const auto& t : controller_->states[state_].transitions) consider(t);
    return soonest;
}

void Animator::Enter(const AnimatorController::Transition& t) {
    // Uses up the triggers this transition tested; other triggers stay set for a later one.
    for (const AnimatorController::Condition& c : t.conditions)
        if (controller_->parameters[c.parameterIndex].type == Type::Trigger) values_[c.parameterIndex].b = false;
    if (t.duration <= 0.0f) {
        StartState(t.toIndex, 0.0);
        return;
    }
    next_ = t.toIndex;
    nextTime_ = 0.0;
    blendDuration_ = static_cast<double>(t.duration);
    blendElapsed_ = 0.0;
}

// The target carries on from the time it played while blending: after a 0.3 s blend it becomes
// current at 0.3 s, and exit points it passed before that do not count as crossed.
void Animator::EndBlend() { StartState(next_, nextTime_); }

void Animator::Advance(float deltaTime) {
    if (!Bound()) return;
    // Read after Bound, which may itself raise the count when binding.
    const uint32_t changes = changes_;
    double remaining = std::max(0.0, static_cast<double>(deltaTime) * static_cast<double>(m_speed));
    bool justEntered = false;  // one transition per instant: a state entered now plays before it is left
    for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
        // This check comes before the test of `remaining`, so a frame of zero time can still take
        // a transition.
        if (next_ < 0 && !justEntered) {
            if (const AnimatorController::Transition* t = NextTransition()) {
                Enter(*t);
                justEntered = true;
            } else {
                // Closes the window for exit points up to now; a condition met later waits for the
                // next one.
                checkedUntil_ = time_;
            }
        }
        if (remaining <= 0.0) break;
        double step = remaining;
        // The last pass takes all that remains, so the limit costs checks, not playback time.
        if (pass + 1 < kMaxPassesPerFrame) step = std::min(step, TimeToNextCheck());
        const bool blending = next_ >= 0;
        const double from = blending ? nextTime_ : time_;
        time_ += step;
        if (blending) {
            nextTime_ += step;
            blendElapsed_ += step;
        }
        remaining -= step;
        justEntered = false;
        // Handlers run with the clocks already at the step's end. If one changed the play state or
        // switched the animator off, the rest of the frame is dropped.
        if (!FireEvents(*stateClips_[blending ? next_ : state_], from, from + step) || changes_ != changes) return;
        if (blending && blendElapsed_ + kTimeEpsilon >= blendDuration_) EndBlend();
    }
}

// The range is half open: an event at `to` waits for the next step, so one lying on a step
// boundary fires once, not twice.
bool Animator::FireEvents(const AnimationClip& clip, double from, double to) {
    if (clip.events.empty() || to <= from) return true;
    const int state = state_;
    const uint32_t changes = changes_;
    auto stillPlaying = [&] { return isActiveAndEnabled() && changes_ == changes && state_ == state; };
    const double length = static_cast<double>(clip.length);
    if (!clip.loop) {
        for (const AnimationEvent& e : clip.events) {
            const double t = static_cast<double>(e.time);
            if (t >= from && t < to && (!CallEvent(clip, e) || !stillPlaying())) return false;
        }
        return true;
    }
    // Each pass of a looping clip fires its events again, in time order.
    for (double pass = std::floor(from / length); pass * length < to; pass += 1.0) {
        // The range is mapped to clip time: 0.9 to 1.2 s on a 1 s clip gives 0.9 to 1 in pass 0,
        // then 0 to 0.2 in pass 1.
        const double lo = std::max(from, pass * length) - pass * length;
        const double hi = std::min(to, (pass + 1.0) * length) - pass * length;
        for (const AnimationEvent& e : clip.events) {
            const double t = static_cast<double>(e.time);
            if (t >= lo && t < hi && (!CallEvent(clip, e) || !stillPlaying())) return false;
        }
    }
    return true;
}

// Returns false only if a handler left this animator inactive, and the components after it are
// then not called. Components a handler adds do not hear this event, as the count is taken before.
bool Animator::CallEvent(const AnimationClip& clip, const AnimationEvent& e) {
    GameObject* go = gameObject();
    // Handlers may add components (appended, so indices stay) but none is removed before
    // the end of the frame.
    const size_t count = go->components().size();
    bool heard = false;
    for (size_t i = 0; i < count && i < go->components().size(); ++i) {
        // components() is asked again each time, as an added component may have moved the list's
        // storage.
        Component* c = go->components()[i].get();
        const MethodInfo* method = c->GetClass().FindMethod(e.functionName);
        if (!method) continue;
        heard = true;
        method->call(c);
        if (!isActiveAndEnabled()) return false;
    }
    if (!heard)
        Warn("event:" + e.functionName, "Animator on '" + go->name + "': clip '" + clip.name + "' calls '" + e.functionName +
                                            "', which no component of '" + go->name + "' has");
    return true;
}
