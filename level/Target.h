#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

class ContentCheck;

// A stage's finish marker: two signs turning in opposite senses and the people waiting to
// join. The first crowd member to enter its trigger finishes the stage.
class Target : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const Target& target, ContentCheck& check);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

    void SetIsLast(bool isLast);
    void FinishParkingFx();     // burst, and the waiting people join
    void AddingHumanInCrowd();  // the waiting people join as one group

    Ref<GameObject> m_sign1;
    Ref<GameObject> m_sign2;
    Ref<GameObject> m_sign1Mat;  // carries the signs' tint colour
    Ref<GameObject> m_sign2Mat;
    Ref<GameObject> m_signRing;
    Ref<GameObject> m_people;  // with a Character group
    std::vector<Ref<GameObject>> m_exitPoints;
    float m_rotateSpeed = 3.0f;  // degrees per second
    bool m_isLast = false;
};
