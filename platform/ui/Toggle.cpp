/*
 * Keeps an on/off value in step with its graphic, its group and its listeners. Clicks and both
 * setters meet in Set, where an active group may overrule a switch-off before anyone is told.
 * Membership follows the enabled state: enabling registers with the group and disabling leaves it.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

void Toggle::Reflect(ClassBuilder& r) {
    Selectable::Reflect(r);
    r.Field("m_isOn", &Toggle::m_isOn);
    r.Field("m_graphic", &Toggle::m_graphic);
    r.Field("m_group", &Toggle::m_group);
    r.Field("m_onValueChanged", &Toggle::m_onValueChanged);
}

void Toggle::AddPersistentCall(Object* target, const std::string& methodName) {
    m_onValueChanged.push_back({Ref<Object>(target), methodName});
}

void Toggle::ShowGraphic() {
    if (Graphic* g = m_graphic.get()) g->SetRendererAlpha(m_isOn ? 1.0f : 0.0f);
}

void Toggle::SetGraphic(Graphic* value) {
    m_graphic = value;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* value) {
    // Leaves the group it really joined, which is recorded apart from m_group because a disabled
    // toggle has a group but is not registered.
    if (ToggleGroup* old = registeredIn_.get()) old->UnregisterToggle(this);
    registeredIn_ = nullptr;
    m_group = value;
    if (value && isActiveAndEnabled()) {
        value->RegisterToggle(this);
        registeredIn_ = value;
        if (m_isOn) value->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    const bool before = m_isOn;
    m_isOn = value;
    ToggleGroup* g = m_group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // A group that may not be empty keeps this one on when it was the last.
        if (m_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            m_isOn = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    // Compared only after the group has had its say, so a refused switch-off ends with the old
    // value and calls nobody.
    if (m_isOn == before || !notify) return;
    PersistentCall::InvokeAll(m_onValueChanged, this);
    onValueChanged.Invoke(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!m_isOn);
}

// Brings the graphic in line with the starting value, without notifying.
void Toggle::Awake() { ShowGraphic(); }

void Toggle::OnEnable() {
    if (ToggleGroup* g = m_group.get()) {
        g->RegisterToggle(this);
        registeredIn_ = g;
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* old = registeredIn_.get()) old->UnregisterToggle(this);
    registeredIn_ = nullptr;
}
