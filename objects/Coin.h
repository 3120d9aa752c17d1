#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

// A coin to collect: it spins, and the first crowd member to touch it (tag "Follower")
// collects it for the current stage, once, with a splash.
class Coin : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

    Ref<GameObject> m_coinObject;  // editor: the spinning coin
    Ref<GameObject> m_coinFx;      // editor: its glow
    Ref<GameObject> m_splashFx;    // editor: shown when collected
    float RotateX = 0.0f, RotateY = 0.0f, RotateZ = 0.0f;  // editor: degrees per frame
    bool m_isUsed = false;
};
