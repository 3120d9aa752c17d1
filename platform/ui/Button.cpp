/*
 * Turns a click into one guarded Press, which invokes the calls bound by name and then the code
 * listeners, and checks those bindings when the button awakes.
 */
#include "platform/ui/Button.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

void Button::Reflect(ClassBuilder& r) {
    Selectable::Reflect(r);
    r.Field("m_onClick", &Button::m_onClick);
}

void Button::AddPersistentCall(Object* target, const std::string& methodName) {
    m_onClick.push_back({Ref<Object>(target), methodName});
}

void Button::Press() {
    if (!IsInteractable()) return;
    PersistentCall::InvokeAll(m_onClick, this);
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Awake() {
    // Goes through the whole list, so one start reports each call that fails to resolve; nothing
    // is removed.
    for (const PersistentCall& call : m_onClick) {
        if (call.Resolve()) continue;
        Debug::LogError("Button on '" + gameObject()->name + "': the call '" + call.m_method + "' " +
                        (call.m_target ? "names no method of '" + call.m_target->name + "'" : "has no target"));
    }
}
