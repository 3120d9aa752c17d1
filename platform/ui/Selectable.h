#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"


// The base of the widgets the player presses (Button, Toggle, Slider): the interactable
// flag, the current selection on press, and the colour tint of its target graphic (normal,
// pressed while the pointer is down on it, selected, disabled). The tint is applied when the
// UI is drawn, so it follows canvas groups that lock the widget too.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };

    static void Reflect(ClassBuilder& r);

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    // Its own flag, active and enabled, and no canvas group above it that locks it.
    bool IsInteractable() const;

    // The graphic it tints; its own object's graphic when none is set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* value) { m_targetGraphic = value; }
    Transition transition() const { return m_transition; }
    void SetTransition(Transition value) { m_transition = value; }
    const Color& normalColor() const { return m_normalColor; }
    void SetNormalColor(const Color& value) { m_normalColor = value; }
    const Color& pressedColor() const { return m_pressedColor; }
    void SetPressedColor(const Color& value) { m_pressedColor = value; }
    const Color& selectedColor() const { return m_selectedColor; }
    void SetSelectedColor(const Color& value) { m_selectedColor = value; }
    const Color& disabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const Color& value) { m_disabledColor = value; }

    bool isPointerDown() const { return pointerDown_; }
    // It is the event system's current selection.
    bool IsSelected() const;
    // The tint of the present state, as the UI draws it.
    Color CurrentTint() const;
    void ApplyTint();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override;

private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    Transition m_transition = Transition::ColorTint;
    Color m_normalColor = Color::white;
    Color m_pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color m_selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color m_disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    bool pointerDown_ = false;
};

const EnumNameTable& ReflectEnum(Selectable::Transition);
