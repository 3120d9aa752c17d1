#pragma once
#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerInput.h"

class Component;
class UiSystem;

// Routes the pointer to the UI: the topmost raycast target under it (in draw order; skipping
// disabled graphics, inactive objects, groups that let the pointer through and clipped-away
// parts) gets pointer down, and its nearest object upwards that handles each event gets that
// event, as in the reference engine. One pointer is tracked: presses of other pointers, and a
// second press before the release, are ignored.
//
// The window forwards mouse and the first touch here between frames; headless bots and tests
// call the same three functions. Handlers run inside the call. Positions are pixels, origin
// bottom-left.
class EventSystem {
public:
    explicit EventSystem(UiSystem& ui);

    // The current engine's event system, or null without a UiSystem.
    static EventSystem* current();

    void PointerDown(Vector2 screenPos, int pointerId = 0);
    void PointerMove(Vector2 screenPos, int pointerId = 0);
    void PointerUp(Vector2 screenPos, int pointerId = 0);

    // Ends the press in progress without a click, as if the finger had lifted where it is
    // (up, end of drag); the rest of that press is ignored. Something covered the screen.
    void CancelPointer();

    bool isPointerDown() const { return down_; }
    const PointerEventData& pointerData() const { return data_; }

    // The selection: set when a selectable is pressed, cleared by a press elsewhere.
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // The topmost raycast target at a screen point now (the layout is brought up to date first).
    GameObject* RaycastTop(Vector2 screenPos);
    // Whether the pointer was over a raycast target at its last event.
    bool IsPointerOverGameObject() const { return data_.pointerCurrentRaycast.get() != nullptr; }

    // A press becomes a drag once it has moved this far (pixels), unless the handler of the press
    // asked for drags at once.
    int pixelDragThreshold = 10;

    // Hears every call of the four functions above made from outside the event system, as it
    // comes in (ignored presses too); not the calls its handlers make while one is routed.
    // All pointer input passes here, the window's and a bot's, so a run's recording taps it.
    std::function<void(const PointerInput&)> onPointerInput;

private:
    template <class Handler>
    static GameObject* HandlerObject(GameObject* go);
    template <class Handler, class Call>
    bool Execute(GameObject* go, Call call);
    void Begin(Vector2 screenPos);
    // The end of a press: up, a click when it is released on what it pressed, end of drag.
    void Release(GameObject* clickedOn);

    // Counts the calls being routed; only the outermost one is heard.
    class Routing {
    public:
        Routing(EventSystem& events, PointerInput::Kind kind, Vector2 position, int pointerId);
        ~Routing() { --events_.routing_; }
        Routing(const Routing&) = delete;
        Routing& operator=(const Routing&) = delete;

    private:
        EventSystem& events_;
    };

    UiSystem& ui_;
    PointerEventData data_;
    Ref<GameObject> selected_;
    bool down_ = false;
    int trackedPointer_ = 0;
    std::vector<Component*> scratch_;  // the handlers of one call, gathered before calling any
    int depth_ = 0;
    int routing_ = 0;
};
