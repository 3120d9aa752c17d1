/*
 * Turns one pointer into crowd commands. The pointer handlers only write the shared press state
 * and deflection and raise the events; Update reads that state each frame, so a finger held still
 * keeps steering.
 */
#include "crowd/JoysctikHandler.h"

#include "game/Game.h"
#include "level/LevelController.h"
#include "platform/ui/Screen.h"

void JoysctikHandler::Reflect(ClassBuilder& r) { r.Field("m_tapSensitivity", &JoysctikHandler::m_tapSensitivity); }

void JoysctikHandler::Reset() {
    _pressed = false;
    Input = Vector2::zero;
    EPointerDown.Clear();
    EPointerUp.Clear();
}

void JoysctikHandler::OnPointerDown(PointerEventData& eventData) { PointerDownAt(eventData.position); }
void JoysctikHandler::OnDrag(PointerEventData& eventData) { DragTo(eventData.position); }
void JoysctikHandler::OnPointerUp(PointerEventData&) { PointerUpAt(); }

void JoysctikHandler::PointerDownAt(const Vector2& position) {
    _pressed = true;
    m_StartTouchPos = position;
    Input = Vector2::zero;
    EPointerDown.Invoke();
}

// On a 1080 px wide screen a 90 px drag gives 90 * 3 / 1080 = 0.25.
void JoysctikHandler::DragTo(const Vector2& position) {
    // Both axes over the width, so equal pixel distances give equal deflections.
    Input = (position - m_StartTouchPos) * 3.0f / static_cast<float>(Screen::width());
}

// State is reset before the event, so listeners already read the stick as released.
void JoysctikHandler::PointerUpAt() {
    _pressed = false;
    Input = Vector2::zero;
    EPointerUp.Invoke();
}

void JoysctikHandler::Update() {
    const Game* game = Game::Instance();
    const LevelController* level = game ? game->m_levelController.get() : nullptr;
    if (level && level->m_StartFight()) return;  // the final fight steers itself
    // Only the direction is passed on, so deflections of 0.25 and 1 steer alike.
    if (_pressed) {
        // Inside the dead zone the crowd keeps whatever it was doing.
        if (Input.magnitude() >= m_tapSensitivity) LevelController::CrowdMove(Input.normalized());
    } else {
        LevelController::CrowdIdle();
    }
}
