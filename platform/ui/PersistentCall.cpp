/*
 * Runs calls that content binds by target and method name, looking the method up in the reflected
 * class at call time. Resolve turns the stored target into a component, and Invoke reports a
 * failure as a logged error and a false result rather than stopping its caller.
 */
#include "platform/ui/PersistentCall.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

void PersistentCall::Reflect(ClassBuilder& r) {
    r.Field("m_target", &PersistentCall::m_target);
    r.Field("m_method", &PersistentCall::m_method);
}

Component* PersistentCall::Resolve() const {
    Object* target = m_target.get();
    if (!target) return nullptr;
    // A component target stands for itself alone: its siblings are not searched when it lacks the
    // method.
    if (auto* component = dynamic_cast<Component*>(target))
        return component->GetClass().FindMethod(m_method) ? component : nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (auto& c : go->components())
            if (c->GetClass().FindMethod(m_method)) return c.get();
    }
    return nullptr;
}

namespace {
std::string CallerName(const Component* caller) {
    if (!caller) return "a UI event";
    return caller->GetClass().name + " on '" + caller->gameObject()->name + "'";
}
}  // namespace

bool PersistentCall::Invoke(const Component* caller) const {
    Object* target = m_target.get();
    if (!target) {
        Debug::LogError(CallerName(caller) + ": the target of the call '" + m_method + "' is gone or was never set");
        return false;
    }
    Component* component = Resolve();
    if (!component) {
        Debug::LogError(CallerName(caller) + ": '" + target->name + "' has no component with a method named '" + m_method +
                        "'; name one listed in its class's Reflect");
        return false;
    }
    // Nothing of this object is read once the call has run, since the call may grow the vector
    // that holds it.
    component->GetClass().FindMethod(m_method)->call(component);
    return true;
}

void PersistentCall::InvokeAll(const std::vector<PersistentCall>& calls, const Component* caller) {
    // By index: a call may add calls to the list it came from.
    for (size_t i = 0; i < calls.size(); ++i) calls[i].Invoke(caller);
}
