#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Event.h"
#include "platform/core/Vector2.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

// The touch stick: the screen area that turns one finger's drag into the crowd's direction.
// Its pressed state, deflection and press/release notifications are class-level so any
// component can read them without finding the stick.
class JoysctikHandler : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    using PointerDown = Event<>;
    using PointerUp = Event<>;

    static void Reflect(ClassBuilder& r);

    static bool Pressed() { return _pressed; }
    // The deflection: (0, 0) while released and at the press; a third of the screen width
    // of drag is length 1, never clamped.
    static inline Vector2 Input;
    static inline PointerDown EPointerDown;
    static inline PointerUp EPointerUp;
    // Back to a fresh process's state (tests start a fresh engine each).
    static void Reset();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // The same three with a screen position in pixels.
    void PointerDownAt(const Vector2& position);
    void DragTo(const Vector2& position);
    void PointerUpAt();

    void Update() override;

    Vector2 m_StartTouchPos;
    float m_tapSensitivity = 0.05f;  // dead zone: shorter deflections do not steer

private:
    static inline bool _pressed = false;
};
