#pragma once
#include <string>
#include <vector>

#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UnityEvent.h"

// A pressable element: a click (down and up on it) while it is interactable runs the calls
// bound in content (`m_onClick`, methods by name) in order, then the C++ listeners.
class Button : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(ClassBuilder& r);

    UnityEvent<> onClick;

    const std::vector<PersistentCall>& persistentCalls() const { return m_onClick; }
    // Binds a call the way content does (tools, tests, code-built windows).
    void AddPersistentCall(Object* target, const std::string& methodName);

    // What a click does; nothing when inactive or not interactable. Bots press buttons through
    // the event system instead, so locked and covered buttons stay out of reach.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    // A binding to a gone target or an unknown method is a content mistake: said at once.
    void Awake() override;

private:
    std::vector<PersistentCall> m_onClick;
};
