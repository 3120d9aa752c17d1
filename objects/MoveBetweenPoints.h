#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class ContentCheck;
class MoveTrigger;
class Rigidbody;

// Drives a body (a child of this object, usually a car) along a route of way points, every
// physics step, in one of five patterns. The body's detectors (MoveTrigger) kill the crowd
// members they touch; a touched car stops (Stop) and, with m_isUseTrigger, crashes at its
// next step: it halts for good, tilts, lights its alarm and lets gunmen jump out.
//
// Progress m_offset runs from 0 at m_currentPoint to 1 at m_targetPos. A segment between
// way points k and k + 1 takes the time of index k + 1 whichever way it is driven; the
// closing segment of a circuit takes the time of index 0.
class MoveBetweenPoints : public Behaviour {
public:
    enum class Loop : int32_t {
        None = 0,            // once, then it stays at the last point
        PingPong = 1,        // there, then back up to the start, and again
        Circle = 2,          // a closed circuit, the last point back to the first
        Repeat = 3,          // there, then a jump back to the start (a new random car)
        PingPongByStep = 4,  // as PingPong, halting at every way point until started again
    };

    static void Reflect(ClassBuilder& r);
    static void CheckContent(const MoveBetweenPoints& route, ContentCheck& check);

    void Start() override;
    void FixedUpdate() override;

    // A crowd member died on the body: unless m_dontCrash it stops and no longer kills.
    void Stop();
    // Once: halted for good, the body loose and tilting, the alarm on, gunmen out.
    void Crash();
    void StartAlarm();
    void SpawnEnemy(GameObject* car);
    void EnableObj();  // delayed after a restart: m_disabledOnRepeat shows again

    // Segment changes; each resets the progress and sets the next segment.
    void SetTime(int index);
    void NextPoint(bool isBackwardRotation);
    void PreviousPoint(bool isBackwardRotation);
    void ToFirstPoint(bool resetDirection);
    void FromFirstPoint();

    Ref<Rigidbody> m_movedRigidbogy;                    // editor: the moving body, a child
    bool m_isUseRandomCar = false;                      // editor: a Repeat route swaps its car
    std::vector<Ref<Rigidbody>> m_movedRandomRigidbogy;  // editor: candidate car templates
    std::vector<Ref<GameObject>> m_movePoints;          // editor: the way points in route order
    std::vector<float> m_movePointsTime;                // editor: empty, or seconds per way point
    std::vector<Ref<MoveTrigger>> m_moveTriggers;       // editor: the body's detectors
    bool m_isUseTrigger = true;                         // editor: a hit detector crashes the body
    Loop LoopMode = Loop::None;                         // editor
    bool m_dontCrash = false;                           // editor: neither crashes nor stops
    bool m_isWorking = true;                            // the body is moving
    bool m_lookAtPoint = false;                         // editor: the body faces along its route
    float m_rotationSpeed = 2.0f;                       // editor: x 100 degrees per second at most
    int m_startPoint = 0;                               // editor: where the body starts
    float m_offset = 0.0f;
    std::vector<Vector3> m_movePositions;  // the way points' world positions at the first frame
    Vector3 m_targetPos;
    Vector3 m_currentPoint;
    Quaternion targetRot;
    bool isCrashed = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;  // the last position given to the body
    int m_targetPoint = 1;
    bool m_moveForward = true;
    float m_moveTime = 5.0f;  // editor: seconds per segment without per-point times
    bool m_useRandom = false;  // editor: each segment's time drawn from [m_minTime, m_maxTime]
    float m_minTime = 3.0f;
    float m_maxTime = 6.0f;
    float m_currentMoveTime = 0.0f;
    Ref<GameObject> m_disabledOnRepeat;          // editor, optional: hidden for 0.1 s at a restart
    Ref<GameObject> m_alarmLight;                // editor, optional
    std::vector<Ref<GameObject>> m_nightObjects;  // editor: headlights, lit on night levels

private:
    Vector3 PositionAt(int index) const;
    int LastIndex() const { return static_cast<int>(m_movePositions.size()) - 1; }
    // With m_lookAtPoint: targetRot looks from the body toward p (away from p when backing).
    void Turn(const Vector3& p, bool away);
    void Advance(float d);
    void AdvancePingPong(float d, bool byStep);
};

const EnumNameTable& ReflectEnum(MoveBetweenPoints::Loop);
