/*
 * Spins the coin and, at the first touch by an object tagged "Follower", swaps the coin and its
 * glow for the splash and has the level controller count it.
 */
#include "objects/Coin.h"

#include "game/Game.h"
#include "level/LevelController.h"
#include "platform/physics/Collider.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

void Coin::Reflect(ClassBuilder& r) {
    r.Field("m_coinObject", &Coin::m_coinObject);
    r.Field("m_coinFx", &Coin::m_coinFx);
    r.Field("m_splashFx", &Coin::m_splashFx);
    r.Field("RotateX", &Coin::RotateX);
    r.Field("RotateY", &Coin::RotateY);
    r.Field("RotateZ", &Coin::RotateZ);
}

void Coin::Start() { m_isUsed = false; }

void Coin::Update() {
    if (m_coinObject) m_coinObject->transform()->Rotate(Vector3(RotateX, RotateY, RotateZ), Space::Self);
}

void Coin::OnTriggerEnter(Collider* other) {
    if (m_isUsed || !other || !other->gameObject()->CompareTag("Follower")) return;
    // Set before anything else, so a second member touching the coin at the same moment cannot
    // count it again.
    m_isUsed = true;
    if (m_splashFx) m_splashFx->SetActive(true);
    if (m_coinObject) m_coinObject->SetActive(false);
    if (m_coinFx) m_coinFx->SetActive(false);
    if (Game* game = Game::Instance(); game && game->m_levelController) game->m_levelController->AddCoin();
    SoundsMan::Play("coin", 0.0f);
    Vibro::Light();
}
