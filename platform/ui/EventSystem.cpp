/*
 * Turns raw pointer input into down, up, click and drag calls on UI components. PointerDown
 * raycasts and records in data_ which objects take the press and the drag; PointerMove and
 * PointerUp then work from that record, whatever lies under the pointer later. One pointer is
 * tracked at a time, from its down until Release, which both PointerUp and CancelPointer use to
 * finish.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/GuardedCall.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace {
// Only live components hear events: an enabled behaviour on an active object.
bool Listens(const Component* c) {
    if (auto* b = ComponentCast<Behaviour>(c)) return b->isActiveAndEnabled();
    return c->gameObject()->activeInHierarchy() && !c->IsDestroyRequested();
}
}  // namespace

EventSystem::EventSystem(UiSystem& ui) : ui_(ui) {}

EventSystem::Routing::Routing(EventSystem& events, PointerInput::Kind kind, Vector2 position, int pointerId)
    : events_(events) {
    // Only the outermost call reports its input, so the move made inside PointerUp is not
    // announced as well. Inputs that are ignored further on are still reported.
    if (events_.routing_++ == 0 && events_.onPointerInput) events_.onPointerInput({kind, position, pointerId});
}

EventSystem* EventSystem::current() {
    UiSystem* ui = UiSystem::Current();
    return ui ? &ui->eventSystem() : nullptr;
}

template <class Handler>
GameObject* EventSystem::HandlerObject(GameObject* go) {
    // Finds the nearest object, from the hit one upwards, with a live handler; a hit on a button's
    // label thus resolves to the button.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (ComponentCast<Handler>(c.get()) && Listens(c.get())) return t->gameObject();
    return nullptr;
}

template <class Handler, class Call>
bool EventSystem::Execute(GameObject* go, Call call) {
    if (!go) return false;
    // Gathered first: a handler may add components to this very object. A nested dispatch
    // (a handler feeding the pointer again) gets its own list.
    std::vector<Component*> nested;
    // The shared list avoids an allocation for ordinary events, but a nested dispatch would clear
    // it while the outer loop is still reading it.
    std::vector<Component*>& handlers = depth_ == 0 ? scratch_ : nested;
    handlers.clear();
    for (auto& c : go->components())
        if (ComponentCast<Handler>(c.get())) handlers.push_back(c.get());
    ++depth_;
    bool any = false;
    for (Component* c : handlers) {
        // Checked at the time of the call, since an earlier handler may have disabled this one.
        if (!Listens(c)) continue;
        GuardedCall("a pointer handler", c, [&call, c] { call(*ComponentCast<Handler>(c)); });
        any = true;
    }
    --depth_;
    return any;
}

void EventSystem::PointerDown(Vector2 screenPos, int pointerId) {
    Routing routing(*this, PointerInput::Kind::Down, screenPos, pointerId);
    // A second finger is ignored while the first is down.
    if (down_) return;
    down_ = true;
    trackedPointer_ = pointerId;
    data_ = PointerEventData{};
    data_.pointerId = pointerId;
    data_.position = data_.pressPosition = screenPos;
    data_.eligibleForClick = true;

    GameObject* hit = ui_.Raycast(screenPos);
    data_.pointerCurrentRaycast = data_.pointerPressRaycast = hit;
    data_.rawPointerPress = hit;
    // A press anywhere but on the selected widget ends the selection; a selectable that is
    // pressed selects itself in its own handler.
    if (HandlerObject<Selectable>(hit) != selected_.get()) selected_ = nullptr;

    // An object that handles down takes the press; failing that, one that handles only clicks
    // does, so that Release can still match it.
    GameObject* pressed = HandlerObject<IPointerDownHandler>(hit);
    if (pressed)
        Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    else
        pressed = HandlerObject<IPointerClickHandler>(hit);
    data_.pointerPress = pressed;
    data_.pointerDrag = HandlerObject<IDragHandler>(hit);
}

void EventSystem::PointerMove(Vector2 screenPos, int pointerId) {
    Routing routing(*this, PointerInput::Kind::Move, screenPos, pointerId);
    // With nothing pressed any pointer is followed, which keeps the current raycast up to date.
    if (down_ && pointerId != trackedPointer_) return;
    data_.delta = screenPos - data_.position;
    data_.position = screenPos;
    data_.pointerCurrentRaycast = ui_.Raycast(screenPos);
    if (!down_) return;

    GameObject* drag = data_.pointerDrag.get();
    if (!drag || !data_.IsPointerMoving()) return;
    if (!data_.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100
        // against 100 and starts the drag.
        if (data_.useDragThreshold && (screenPos - data_.pressPosition).sqrMagnitude() < threshold * threshold) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
    }
    // A drag taken by another object than the pressed one (a list under a button) ends the press.
    GameObject* press = data_.pointerPress.get();
    // Clearing pointerPress makes OnPointerUp go out once: on later moves it is null and Execute
    // does nothing.
    if (press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        data_.eligibleForClick = false;
        data_.pointerPress = nullptr;
        data_.rawPointerPress = nullptr;
    }
    // Read again, because a handler just run may have cancelled the pointer, which clears
    // pointerDrag.
    if ((drag = data_.pointerDrag.get()))
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vector2 screenPos, int pointerId) {
    Routing routing(*this, PointerInput::Kind::Up, screenPos, pointerId);
    if (!down_ || pointerId != trackedPointer_) return;
    // The last stretch of the drag first, so a stick sees where the finger left.
    if (screenPos != data_.position) PointerMove(screenPos, pointerId);
    data_.position = screenPos;
    GameObject* hit = ui_.Raycast(screenPos);
    data_.pointerCurrentRaycast = hit;
    Release(hit);
}

void EventSystem::CancelPointer() {
    Routing routing(*this, PointerInput::Kind::Cancel, Vector2::zero, trackedPointer_);
    // Releasing over no object still sends the up and end-drag calls but never a click.
    if (down_) Release(nullptr);
}

void EventSystem::Release(GameObject* clickedOn) {
    // Cleared before the handlers run, so a CancelPointer from one of them does not release a
    // second time.
    down_ = false;
    data_.delta = Vector2::zero;
    GameObject* press = data_.pointerPress.get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // A click needs the object under the release to resolve to the same handler as the press, and
    // no drag to have taken the press away.
    if (press && clickedOn && data_.eligibleForClick && HandlerObject<IPointerClickHandler>(clickedOn) == press)
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;

    GameObject* drag = data_.pointerDrag.get();
    // Comes after up and click, and only if OnBeginDrag was sent; a press that stayed under the
    // threshold gets no end.
    if (drag && data_.dragging) Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.dragging = false;
    data_.pointerDrag = nullptr;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPos) { return ui_.Raycast(screenPos); }
