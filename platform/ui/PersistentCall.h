#pragma once
#include <string>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

class Component;

// One call bound in content: a reflected method (`r.Method("onClickNext", ...)`) called by
// name. The target is a component, or an object: then the first of its components whose
// class has the method. Calls reach disabled components and inactive objects too, like the
// reference engine's bound calls.
struct PersistentCall {
    Ref<Object> m_target;
    std::string m_method;

    static void Reflect(ClassBuilder& r);

    // False, with a logged error naming `caller`, when the target is gone or has no such method.
    bool Invoke(const Component* caller) const;
    // Every call in order; one that fails does not stop the others.
    static void InvokeAll(const std::vector<PersistentCall>& calls, const Component* caller);
    // The component that Invoke would call, or null.
    Component* Resolve() const;
};
