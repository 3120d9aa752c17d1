#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class Animator;
class ParabolaController;
class Rigidbody;

// A police car that waits at the start of its parabolic path and, on the start signal
// (StartCar, sent by a PoliceStart volume in the level), races along it with flashing roof
// lights and glides into the pose of its third marker, the stop point.
class Police : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Awake() override;
    void FixedUpdate() override;

    void LateStart();
    void StartCar();  // the start signal; only the first one counts
    void StartCarMove();
    void SwitchLight();
    void Stop(GameObject* finishPont);

    Ref<ParabolaController> m_parabola;     // editor, optional: attached at creation when missing
    std::vector<Ref<GameObject>> m_wayPoints;  // editor: the path's markers (one parent); index 2 stops the car
    Ref<GameObject> m_car;                  // editor: the body that moves
    Ref<Animator> m_animator;               // editor: states "car_start" and "Stop"
    Ref<GameObject> m_upLightL;             // editor
    Ref<GameObject> m_upLightR;             // editor
    Ref<GameObject> m_brakeLight;           // editor
    float lerpTime = 0.0f;                  // distance travelled along the path
    float speed = 10.0f;                    // path distance per second
    bool m_isOnTrajectory = false;          // the run has started
    bool isCarStop = false;
    bool isReady = false;                   // path built, car placed
    Ref<Rigidbody> m_rigidbody;             // the car's, kinematic
    float m_shotWaitTime = 0.1f;            // editor: from the start signal to the run, seconds

private:
    static void CheckContent(const Police& self, ContentCheck& check);
    // The car at lerpTime on the path, looking one unit ahead along it.
    void PlaceCar();
    static void Show(const Ref<GameObject>& light, bool visible);

    bool m_startHeard = false;  // a second signal during the wait before the run changes nothing too
};
