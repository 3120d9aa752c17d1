/*
 * Passes the touch stick's press and release on to the game as click on and click off, for as long
 * as the component is enabled.
 */
#include "game/StickClick.h"

#include "crowd/JoysctikHandler.h"
#include "game/Game.h"

void StickClick::Reflect(ClassBuilder&) {}

void StickClick::OnEnable() {
    // The game is looked up at each event, so a press without one does nothing.
    m_downToken = JoysctikHandler::EPointerDown.Subscribe(this, [] {
        if (Game* game = Game::Instance()) game->onClick(true);
    });
    m_upToken = JoysctikHandler::EPointerUp.Subscribe(this, [] {
        if (Game* game = Game::Instance()) game->onClick(false);
    });
}

void StickClick::OnDisable() {
    JoysctikHandler::EPointerDown.Unsubscribe(m_downToken);
    JoysctikHandler::EPointerUp.Unsubscribe(m_upToken);
}
