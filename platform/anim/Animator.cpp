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
    if (std::exchange(startOver_, false)) Rebind();
}

void Animator::OnDisable() {
    if (auto* manager = Engine::Current().GetSubsystem<AnimatorManager>()) manager->Remove(this);
    startOver_ = true;
}

void Animator::SetController(Ref<AnimatorController> value) {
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
    if (!(value >= 0.0f)) {
        Warn("speed", "Animator on '" + gameObject()->name + "': speed " + std::to_string(value) + " is taken as 0");
        value = 0.0f;
    }
    m_speed = value;
}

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
        // The clip left behind may belong to the set just dropped.
        previousClip_ = nullptr;
        ++changes_;
    }
    return true;
}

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
        values_[i] = {p.defaultFloat, p.defaultInt, p.type == Type::Bool && p.defaultBool};
    }
    state_ = controller_ ? controller_->defaultStateIndex() : -1;
    time_ = 0.0;
    previousClip_ = nullptr;
    blendDuration_ = blendElapsed_ = 0.0;
    ++changes_;
}

void Animator::Warn(const std::string& key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Debug::LogWarning(message);
}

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
    state_ = index;
    time_ = std::max(0.0, static_cast<double>(normalizedTime)) * clipLength();
    previousClip_ = nullptr;
    ++changes_;
}

void Animator::Rebind() {
    if (Bound()) ResetPlayState();
}

const std::string& Animator::GetCurrentStateName() const {
    return Bound() && state_ >= 0 ? controller_->states[state_].name : kNoState;
}

bool Animator::IsInState(std::string_view stateName) const { return Bound() && state_ >= 0 && controller_->states[state_].name == stateName; }

float Animator::GetCurrentNormalizedTime() const { return Bound() ? static_cast<float>(time_ / clipLength()) : 0.0f; }

bool Animator::IsInTransition() const { return Bound() && previousClip_ != nullptr; }

AnimatorPose Animator::GetPose() const {
    AnimatorPose pose;
    if (!Bound()) return pose;
    auto clipTime = [](const AnimationClip& clip, double t) {
        return static_cast<float>(clip.loop ? std::fmod(t, static_cast<double>(clip.length)) : std::min(t, static_cast<double>(clip.length)));
    };
    pose.clip = stateClips_[state_];
    pose.clipTime = clipTime(*pose.clip, time_);
    if (previousClip_) {
        pose.previousClip = previousClip_;
        pose.previousClipTime = clipTime(*previousClip_, previousTime_);
        pose.weight = static_cast<float>(blendElapsed_ / blendDuration_);
    }
    return pose;
}

double Animator::clipLength() const { return static_cast<double>(stateClips_[state_]->length); }

bool Animator::ExitReached(const AnimatorController::Transition& t) const {
    return !t.hasExitTime || time_ + kTimeEpsilon >= static_cast<double>(t.exitTime) * clipLength();
}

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

const AnimatorController::Transition* Animator::NextTransition() const {
    for (const auto& t : controller_->anyStateTransitions) {
        if (t.toIndex == state_ && !t.canTransitionToSelf) continue;
        if (ExitReached(t) && ConditionsHold(t)) return &t;
    }
    for (const auto& t : controller_->states[state_].transitions)
        if (ExitReached(t) && ConditionsHold(t)) return &t;
    return nullptr;
}

double Animator::TimeToNextExit() const {
    double soonest = std::numeric_limits<double>::infinity();
    auto consider = [&](const AnimatorController::Transition& t) {
        if (!t.hasExitTime) return;
        const double at = static_cast<double>(t.exitTime) * clipLength();
        if (at <= time_ + kTimeEpsilon) return;
        // Only a transition whose conditions already hold can fire at its exit time.
        if (ConditionsHold(t)) soonest = std::min(soonest, at - time_);
    };
    for (const auto& t : controller_->anyStateTransitions)
        if (t.toIndex != state_ || t.canTransitionToSelf) consider(t);
    for (const auto& t : controller_->states[state_].transitions) consider(t);
    return soonest;
}

void Animator::Enter(const AnimatorController::Transition& t) {
    for (const AnimatorController::Condition& c : t.conditions)
        if (controller_->parameters[c.parameterIndex].type == Type::Trigger) values_[c.parameterIndex].b = false;
    if (t.duration > 0.0f) {
        previousClip_ = stateClips_[state_];
        previousTime_ = time_;
        blendDuration_ = static_cast<double>(t.duration);
        blendElapsed_ = 0.0;
    } else {
        previousClip_ = nullptr;
    }
    state_ = t.toIndex;
    time_ = 0.0;
}

void Animator::Advance(float deltaTime) {
    if (!Bound()) return;
    const uint32_t changes = changes_;
    double remaining = std::max(0.0, static_cast<double>(deltaTime) * static_cast<double>(m_speed));
    bool justEntered = false;  // one transition per instant: a state entered now plays before it is left
    for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
        if (!justEntered) {
            if (const AnimatorController::Transition* t = NextTransition()) {
                Enter(*t);
                justEntered = true;
            }
        }
        if (remaining <= 0.0) break;
        double step = remaining;
        if (pass + 1 < kMaxPassesPerFrame) step = std::min(step, TimeToNextExit());
        const double from = time_;
        time_ += step;
        previousTime_ += step;
        blendElapsed_ += step;
        if (previousClip_ && blendElapsed_ >= blendDuration_) previousClip_ = nullptr;
        remaining -= step;
        justEntered = false;
        if (!FireEvents(*stateClips_[state_], from, time_) || changes_ != changes) return;
    }
}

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
        const double lo = std::max(from, pass * length) - pass * length;
        const double hi = std::min(to, (pass + 1.0) * length) - pass * length;
        for (const AnimationEvent& e : clip.events) {
            const double t = static_cast<double>(e.time);
            if (t >= lo && t < hi && (!CallEvent(clip, e) || !stillPlaying())) return false;
        }
    }
    return true;
}

bool Animator::CallEvent(const AnimationClip& clip, const AnimationEvent& e) {
    GameObject* go = gameObject();
    // Handlers may add components (appended, so indices stay) but none is removed before
    // the end of the frame.
    const size_t count = go->components().size();
    bool heard = false;
    for (size_t i = 0; i < count && i < go->components().size(); ++i) {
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
