/*
 * Works out a pressable widget's tint from its state and hands it to the target graphic. The
 * pointer handlers record the press and move the selection; ApplyTint computes the colour afresh
 * on each call, so no notice is needed when a canvas group locks the widget or the selection goes
 * elsewhere.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

const EnumNameTable& ReflectEnum(Selectable::Transition) {
    static const EnumNameTable names{{"None", 0}, {"ColorTint", 1}};
    return names;
}

void Selectable::Reflect(ClassBuilder& r) {
    r.Field("m_interactable", &Selectable::m_interactable);
    r.Field("m_targetGraphic", &Selectable::m_targetGraphic);
    r.Field("m_transition", &Selectable::m_transition);
    r.Field("m_normalColor", &Selectable::m_normalColor);
    r.Field("m_pressedColor", &Selectable::m_pressedColor);
    r.Field("m_selectedColor", &Selectable::m_selectedColor);
    r.Field("m_disabledColor", &Selectable::m_disabledColor);
}

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::EffectOn(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = m_targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

bool Selectable::IsSelected() const {
    EventSystem* events = EventSystem::current();
    return events && events->currentSelectedGameObject() == gameObject();
}

Color Selectable::CurrentTint() const {
    // The order is the priority: a locked widget shows disabled even while held, and a press hides
    // the selected colour.
    if (!IsInteractable()) return m_disabledColor;
    if (pointerDown_) return m_pressedColor;
    if (IsSelected()) return m_selectedColor;
    return m_normalColor;
}

void Selectable::ApplyTint() {
    if (m_transition != Transition::ColorTint) return;
    if (Graphic* g = targetGraphic()) g->SetRendererColor(CurrentTint());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        if (EventSystem* events = EventSystem::current()) events->SetSelectedGameObject(gameObject());
    // Recorded even when locked, so a widget unlocked during the press shows as pressed.
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }

void Selectable::OnDisable() {
    // Dropping the press here keeps a widget that is disabled while held from coming back pressed.
    pointerDown_ = false;
    if (m_transition == Transition::ColorTint)
        if (Graphic* g = targetGraphic()) g->SetRendererColor(m_normalColor);
}
