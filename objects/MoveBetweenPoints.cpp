/*
 * Drives a body along way points by blending between the two ends of the current segment, one
 * physics step at a time. m_offset is the blend: going forward it runs from 0 at m_currentPoint to
 * 1 at m_targetPos, going back from 1 to 0. Advance moves it by the loop mode and, at a segment's
 * end, calls one of the point methods, which set the ends, the target index, the segment time and
 * the wanted rotation together. Start must run first to sample the way points. A crash ends the
 * driving, raises the alarm and releases gunmen around the car.
 */
#include "objects/MoveBetweenPoints.h"

#include <algorithm>

#include "combat/Gunman.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/LevelController.h"
#include "objects/MoveTrigger.h"
#include "objects/ObjectSwitch.h"
#include "objects/RandomMovedCar.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"

namespace {
// A segment time of 0 would make every step infinitely long; content is told at load, and
// code-made routes are held to this.
constexpr float kMinSegmentSeconds = 0.001f;
// Where the released gunmen land around the car: beside it, in front of and behind it.
constexpr float kSpawnSide = 1.5f;
constexpr float kSpawnAlong = 1.0f;
constexpr float kSpawnJumpSeconds = 0.4f;
constexpr float kCrashTiltDegrees = 4.0f;
}  // namespace

// A new mode needs an entry here, a case in Advance and, if it is numbered after PingPongByStep, a
// new upper bound in CheckContent.
const EnumNameTable& ReflectEnum(MoveBetweenPoints::Loop) {
    static const EnumNameTable names{{"None", 0}, {"PingPong", 1}, {"Circle", 2}, {"Repeat", 3}, {"PingPongByStep", 4}};
    return names;
}

void MoveBetweenPoints::Reflect(ClassBuilder& r) {
    r.Field("m_movedRigidbogy", &MoveBetweenPoints::m_movedRigidbogy);
    r.Field("m_isUseRandomCar", &MoveBetweenPoints::m_isUseRandomCar);
    r.Field("m_movedRandomRigidbogy", &MoveBetweenPoints::m_movedRandomRigidbogy);
    r.Field("m_movePoints", &MoveBetweenPoints::m_movePoints);
    r.Field("m_movePointsTime", &MoveBetweenPoints::m_movePointsTime);
    r.Field("m_moveTriggers", &MoveBetweenPoints::m_moveTriggers);
    r.Field("m_isUseTrigger", &MoveBetweenPoints::m_isUseTrigger);
    r.Field("LoopMode", &MoveBetweenPoints::LoopMode);
    r.Field("m_dontCrash", &MoveBetweenPoints::m_dontCrash);
    r.Field("m_isWorking", &MoveBetweenPoints::m_isWorking);
    r.Field("m_lookAtPoint", &MoveBetweenPoints::m_lookAtPoint);
    r.Field("m_rotationSpeed", &MoveBetweenPoints::m_rotationSpeed);
    r.Field("m_startPoint", &MoveBetweenPoints::m_startPoint);
    r.Field("m_moveTime", &MoveBetweenPoints::m_moveTime);
    r.Field("m_useRandom", &MoveBetweenPoints::m_useRandom);
    r.Field("m_minTime", &MoveBetweenPoints::m_minTime);
    r.Field("m_maxTime", &MoveBetweenPoints::m_maxTime);
    r.Field("m_disabledOnRepeat", &MoveBetweenPoints::m_disabledOnRepeat);
    r.Field("m_alarmLight", &MoveBetweenPoints::m_alarmLight);
    r.Field("m_nightObjects", &MoveBetweenPoints::m_nightObjects);
    r.Method("Stop", &MoveBetweenPoints::Stop);
    r.Method("Crash", &MoveBetweenPoints::Crash);
    r.Method("EnableObj", &MoveBetweenPoints::EnableObj);
    r.Check(&MoveBetweenPoints::CheckContent);
}

void MoveBetweenPoints::CheckContent(const MoveBetweenPoints& route, ContentCheck& check) {
    const int points = static_cast<int>(route.m_movePoints.size());
    if (points < 2) check.Fail("m_movePoints", "a route needs at least two way points, it has " + std::to_string(points));
    for (int i = 0; i < points; ++i)
        if (!route.m_movePoints[static_cast<size_t>(i)]) check.Fail("m_movePoints/" + std::to_string(i), "the way point is missing");
    // Tested only with two or more points, since the range in the message would make no sense for
    // an empty route.
    if (points >= 2 && (route.m_startPoint < 0 || route.m_startPoint >= points))
        check.Fail("m_startPoint", std::to_string(route.m_startPoint) + " is not one of the way points 0.." + std::to_string(points - 1));
    if (!route.m_movePointsTime.empty() && static_cast<int>(route.m_movePointsTime.size()) != points)
        check.Fail("m_movePointsTime", std::to_string(route.m_movePointsTime.size()) + " times for " + std::to_string(points) +
                                           " way points (give one per way point, or none)");
    // Written as a negated comparison so that a NaN time is refused as well; a plain test for 0 or
    // less would let it through.
    for (size_t i = 0; i < route.m_movePointsTime.size(); ++i)
        if (!(route.m_movePointsTime[i] > 0.0f)) check.Fail("m_movePointsTime/" + std::to_string(i), "a segment time must be above 0 seconds");
    if (route.m_movePointsTime.empty() && !route.m_useRandom && !(route.m_moveTime > 0.0f))
        check.Fail("m_moveTime", "a segment time must be above 0 seconds");
    // Taking the smaller of the two covers limits entered in reverse order.
    if (route.m_movePointsTime.empty() && route.m_useRandom && !(std::min(route.m_minTime, route.m_maxTime) > 0.0f))
        check.Fail("m_minTime", "random segment times (m_minTime, m_maxTime) must be above 0 seconds");
    if (!route.m_movedRigidbogy) check.Fail("m_movedRigidbogy", "the moving body is missing");
    // Only FromFirstPoint picks from these templates, and only Repeat calls it, so other modes may
    // leave gaps in the list.
    if (route.m_isUseRandomCar && route.LoopMode == Loop::Repeat)
        for (size_t i = 0; i < route.m_movedRandomRigidbogy.size(); ++i)
            if (!route.m_movedRandomRigidbogy[i]) check.Fail("m_movedRandomRigidbogy/" + std::to_string(i), "the car template is missing");
    // Advance has no default case, so a number outside the enum would leave the body standing at
    // its first segment.
    const auto mode = static_cast<int32_t>(route.LoopMode);
    if (mode < 0 || mode > static_cast<int32_t>(Loop::PingPongByStep))
        check.Fail("LoopMode", std::to_string(mode) + " is not a loop mode (None, PingPong, Circle, Repeat, PingPongByStep)");
}

void MoveBetweenPoints::Start() {
    isCrashed = false;
    m_movePositions.clear();
    // World positions are copied once, so way points moved after this do not change the route.
    for (const Ref<GameObject>& point : m_movePoints)
        if (point) m_movePositions.push_back(point->transform()->position());
    if (m_movePositions.size() == 1) {
        Debug::LogError("MoveBetweenPoints on '" + gameObject()->name + "': a route needs two way points; the body stays put");
        // An emptied list is the sign for no route: FixedUpdate returns early on it.
        m_movePositions.clear();
    }
    Rigidbody* body = m_movedRigidbogy.get();
    if (!m_movePositions.empty()) {
        const int last = LastIndex();
        if (m_startPoint < 0 || m_startPoint > last) {
            Debug::LogError("MoveBetweenPoints on '" + gameObject()->name + "': start point " + std::to_string(m_startPoint) +
                            " is not on the route; it starts at point 0");
            m_startPoint = 0;
        }
        m_currentPoint = m_movePositions[static_cast<size_t>(m_startPoint)];
        // The target wraps at the ends: with three points, starting forward at 2 heads for 0, and
        // starting backward at 0 heads for 2.
        if (m_moveForward)
            m_targetPoint = m_startPoint + 1 > last ? 0 : m_startPoint + 1;
        else
            m_targetPoint = m_startPoint - 1 < 0 ? last : m_startPoint - 1;
        m_targetPos = m_movePositions[static_cast<size_t>(m_targetPoint)];
        // The body snaps to its heading here, because later turns are limited by m_rotationSpeed
        // and it would start off sideways.
        if (m_lookAtPoint && body) {
            const Vector3 d = m_targetPos - body->transform()->position();
            if (d.sqrMagnitude() > 1e-8f) body->transform()->SetRotation(Quaternion::LookRotation(d.normalized()));
        }
    }
    // Until the first segment change the body keeps the rotation it has now.
    if (body) targetRot = body->transform()->rotation();
    SetTime(m_targetPoint);
    if (m_alarmLight) m_alarmLight->SetActive(false);
    // Only logged: SetTime falls back to the random or the common time for an index the list does
    // not cover.
    if (!m_movePointsTime.empty() && m_movePointsTime.size() != m_movePoints.size()) Debug::LogError("MOVED OBJECT TIME IS NOT CORRECT");
    ObjectSwitch::ShowAtNight(m_nightObjects);
}

// The time at an index belongs to the segment that ends at that point going forward, and
// PreviousPoint uses the same one on the way back. Index 0 is the closing segment of a circle. The
// list comes first, then the random range, then m_moveTime.
void MoveBetweenPoints::SetTime(int index) {
    float seconds = m_moveTime;
    if (!m_movePointsTime.empty() && index >= 0 && index < static_cast<int>(m_movePointsTime.size()))
        seconds = m_movePointsTime[static_cast<size_t>(index)];
    else if (m_useRandom)
        seconds = Random::Range(m_minTime, m_maxTime);
    m_currentMoveTime = std::max(seconds, kMinSegmentSeconds);
}

Vector3 MoveBetweenPoints::PositionAt(int index) const {
    if (m_movePositions.empty()) return Vector3::zero;
    // With four points an index of 7 gives point 3 and -1 gives point 0, so a step past either end
    // cannot read outside the list.
    return m_movePositions[static_cast<size_t>(std::clamp(index, 0, LastIndex()))];
}

// Sets only the wanted rotation; FixedUpdate turns the body towards it bit by bit. With away set
// the body keeps its back to p, as when reversing. A body already at p keeps its earlier target,
// since there is no direction to take.
void MoveBetweenPoints::Turn(const Vector3& p, bool away) {
    if (!m_lookAtPoint || !m_movedRigidbogy) return;
    const Vector3 body = m_movedRigidbogy->transform()->position();
    const Vector3 d = away ? body - p : p - body;
    if (d.sqrMagnitude() > 1e-8f) targetRot = Quaternion::LookRotation(d.normalized());
}

// Makes the old target the start of the new segment. With target 1 the segment becomes 1 to 2, the
// target index 2, and the blend starts at 0; the bit by which it ran past 1 is dropped.
void MoveBetweenPoints::NextPoint(bool isBackwardRotation) {
    m_offset = 0.0f;
    m_currentPoint = PositionAt(m_targetPoint);
    m_targetPos = PositionAt(m_targetPoint + 1);
    m_moveForward = true;
    m_targetPoint += 1;
    SetTime(m_targetPoint);
    Turn(m_targetPos, isBackwardRotation);
}

void MoveBetweenPoints::PreviousPoint(bool isBackwardRotation) {
    const int i = m_targetPoint;
    m_offset = 1.0f;
    m_currentPoint = PositionAt(i - 1);
    m_targetPos = PositionAt(i);
    m_moveForward = false;
    m_targetPoint = i - 1;
    SetTime(i);
    Turn(m_currentPoint, isBackwardRotation);
}

// Closes the circle with a real segment from the last point to point 0. The target index is then
// 0, so the next NextPoint sets out from 0 to 1.
void MoveBetweenPoints::ToFirstPoint(bool resetDirection) {
    m_offset = 0.0f;
    m_currentPoint = PositionAt(m_targetPoint);
    m_targetPos = PositionAt(0);
    m_targetPoint = 0;
    if (resetDirection) m_moveForward = !m_moveForward;
    SetTime(0);
    Turn(m_targetPos, false);
}

// Restarts the route with a jump instead of a drive back, with a newly drawn car where random cars
// are on. If the drawn template is missing, the old body goes round again.
void MoveBetweenPoints::FromFirstPoint() {
    m_offset = 0.0f;
    m_currentPoint = PositionAt(0);
    m_targetPos = PositionAt(1);
    m_targetPoint = 1;
    if (m_isUseRandomCar && !m_movedRandomRigidbogy.empty()) {
        const Ref<Rigidbody>& pick =
            m_movedRandomRigidbogy[static_cast<size_t>(Random::Range(0, static_cast<int>(m_movedRandomRigidbogy.size())))];
        if (pick) {
            if (m_movedRigidbogy) Object::Destroy(m_movedRigidbogy->gameObject());
            const Vector3 d = m_targetPos - m_currentPoint;
            const Quaternion look = d.sqrMagnitude() > 1e-8f ? Quaternion::LookRotation(d.normalized()) : Quaternion::identity;
            Rigidbody* car = Object::Instantiate(pick.get(), m_currentPoint, look, transform());
            m_movedRigidbogy = Ref<Rigidbody>(car);
            // Otherwise the new car would start turning towards the rotation wanted for the old
            // one.
            targetRot = look;
            // The detectors and the alarm light belonged to the destroyed car; keeping them would
            // leave crashes and the alarm tied to the wrong object.
            m_moveTriggers.clear();
            if (MoveTrigger* detector = car->GetComponent<MoveTrigger>()) m_moveTriggers.emplace_back(detector);
            const RandomMovedCar* random = car->GetComponent<RandomMovedCar>();
            m_alarmLight = random ? random->m_alarmLight : Ref<GameObject>();
        }
    }
    SetTime(1);
    // Places the body at once, where MovePosition would sweep it back across the whole route.
    if (m_movedRigidbogy) m_movedRigidbogy->SetPosition(m_currentPoint);
    Turn(m_targetPos, false);
}

// Crashes are looked at before driving, so a hit reported by a detector stops the car in this very
// step.
void MoveBetweenPoints::FixedUpdate() {
    const float step = Time::fixedDeltaTime();
    for (const Ref<MoveTrigger>& detector : m_moveTriggers)
        if (detector && detector->m_isEnableRagdoll && m_isUseTrigger && !m_dontCrash) {
            Crash();
            break;
        }
    Rigidbody* body = m_movedRigidbogy.get();
    if (isCrashed && body) body->AddForce(Vector3::down * 150.0f * step);
    // A wreck never drives again, whatever starts it.
    if (m_movePositions.empty() || !m_isWorking || isCrashed) return;

    // Progress is a share of the segment, not a distance: a 0.02 s step in a 2 s segment adds
    // 0.01. Segments of equal time are therefore driven faster the longer they are.
    Advance(step / m_currentMoveTime);

    // Asked again because Advance clears m_isWorking when a by-step route reaches a point.
    if (!m_isWorking || !body) return;
    x = Mathf::Lerp(m_currentPoint.x, m_targetPos.x, m_offset);
    y = Mathf::Lerp(m_currentPoint.y, m_targetPos.y, m_offset);
    z = Mathf::Lerp(m_currentPoint.z, m_targetPos.z, m_offset);
    body->MovePosition(Vector3(x, y, z));
    // The limit is in degrees: with m_rotationSpeed 1 and a 0.02 s step the body turns at most 2
    // degrees, or 100 per second.
    if (m_lookAtPoint) body->MoveRotation(Quaternion::RotateTowards(body->rotation(), targetRot, m_rotationSpeed * 100.0f * step));
}

void MoveBetweenPoints::Advance(float d) {
    const int last = LastIndex();
    switch (LoopMode) {
        case Loop::None:
            m_offset += d;
            // On the last segment the body stays at its end (the blend holds at 1).
            if (m_offset > 1.0f && m_targetPoint < last) NextPoint(false);
            return;
        case Loop::PingPong: AdvancePingPong(d, false); return;
        case Loop::PingPongByStep: AdvancePingPong(d, true); return;
        case Loop::Circle:
            // A circle only runs forward; with m_moveForward false the body stays where it is.
            if (!m_moveForward) return;
            m_offset += d;
            if (m_offset > 1.0f) {
                if (m_targetPoint < last)
                    NextPoint(false);
                else
                    ToFirstPoint(false);
                m_moveForward = true;
            }
            return;
        case Loop::Repeat:
            m_offset += d;
            if (m_offset > 1.0f) {
                if (m_targetPoint < last) {
                    NextPoint(false);
                } else {
                    FromFirstPoint();
                    if (m_disabledOnRepeat) m_disabledOnRepeat->SetActive(false);
                    // The object is hidden while the body jumps to the first point and comes back
                    // 0.1 s later through EnableObj.
                    Invoke("EnableObj", 0.1f);
                }
            }
            return;
    }
}

// Forward facing where it goes, back backing up (PingPong) or facing where it goes (by step);
// by step it halts after every change and does not move in that step.
void MoveBetweenPoints::AdvancePingPong(float d, bool byStep) {
    if (m_moveForward) {
        m_offset += d;
        if (m_offset > 1.0f) {
            if (m_targetPoint < LastIndex())
                NextPoint(false);
            else
                PreviousPoint(!byStep);
            // The halt lasts until m_isWorking is set again; the new segment is already in place,
            // so the body then simply drives on.
            if (byStep) m_isWorking = false;
        }
    }
    // A separate test, not an else: in plain PingPong a turn made just above starts moving back in
    // the same step. By step, the cleared m_isWorking prevents that.
    if (!m_moveForward && m_isWorking) {
        m_offset -= d;
        if (m_offset < 0.0f) {
            // Index 0 means the segment between 0 and 1 has been driven back, so the route sets
            // out from point 0 again.
            if (m_targetPoint >= 1)
                PreviousPoint(true);
            else
                NextPoint(byStep);
            if (byStep) m_isWorking = false;
        }
    }
}

void MoveBetweenPoints::EnableObj() {
    if (m_disabledOnRepeat) m_disabledOnRepeat->SetActive(true);
}

// Ignored on routes marked m_dontCrash. Unlike Crash it leaves isCrashed alone, so setting
// m_isWorking drives the body on, though the tags cleared here are not put back.
void MoveBetweenPoints::Stop() {
    if (m_dontCrash) return;
    if (m_movedRigidbogy) m_movedRigidbogy->gameObject()->tag = "Untagged";
    for (const Ref<MoveTrigger>& detector : m_moveTriggers)
        if (detector) detector->gameObject()->tag = "Untagged";
    m_isWorking = false;
}

// m_dontCrash is tested by the caller in FixedUpdate, not here, so a direct call wrecks such a car
// too. The early return keeps the alarm and the gunmen to one release.
void MoveBetweenPoints::Crash() {
    if (isCrashed) return;
    m_isWorking = false;
    isCrashed = true;
    if (Rigidbody* body = m_movedRigidbogy.get()) {
        body->SetIsKinematic(true);
        body->SetUseGravity(true);
        body->SetConstraints(RigidbodyConstraints::None);
    }
    StartAlarm();
}

void MoveBetweenPoints::StartAlarm() {
    if (m_alarmLight) m_alarmLight->SetActive(true);
    if (!m_movedRigidbogy) return;
    Transform* car = m_movedRigidbogy->transform();
    const Vector3 before = car->eulerAngles();
    Ref<MoveBetweenPoints> self(this);
    Ref<GameObject> carObject(car->gameObject());
    // The car tips by 4 degrees for 0.2 s. The tween back is started from a callback and not
    // appended, so the sequence does not wait for its 0.1 s and the gunmen jump out while the car
    // is still settling.
    Tweens::Sequence()
        ->Append(Tweens::Rotate(car, before + Vector3(kCrashTiltDegrees, 0.0f, 0.0f), 0.2f))
        ->AppendCallback([carObject, before] {
            if (carObject) Tweens::Rotate(carObject->transform(), before, 0.1f);
        })
        ->AppendCallback([self, carObject] {
            if (self && carObject) self->SpawnEnemy(carObject.get());
        })
        ->SetTarget(car->gameObject());
}

void MoveBetweenPoints::SpawnEnemy(GameObject* car) {
    if (!car) return;
    const MoveTrigger* detector = car->GetComponent<MoveTrigger>();
    // The number comes from the detector on the car itself; a car without one releases a single
    // gunman.
    const int n = detector ? detector->m_enemyAmount : 1;
    if (n <= 0) return;
    const AssetCointainer* assets = AssetCointainer::Instance();
    const Gunman* templ = assets ? assets->m_enemy.get() : nullptr;
    if (!templ) {
        Debug::LogError("MoveBetweenPoints on '" + gameObject()->name + "': the asset registry has no gunman template (m_enemy)");
        return;
    }
    const Game* game = Game::Instance();
    const LevelController* level = game ? game->m_levelController.get() : nullptr;
    Transform* parent = level ? level->transform() : nullptr;
    const Transform* t = car->transform();
    const Vector3 at = t->position();
    for (int i = 0; i < n; ++i) {
        Gunman* gunman = Object::Instantiate(templ, at, t->rotation(), parent);
        if (!gunman) continue;
        // The gunmen all start at the car's own position; as triggers they pass through it and
        // each other instead of being pushed apart.
        if (Collider* collider = gunman->GetComponent<Collider>()) collider->SetIsTrigger(true);
        gunman->PlayJumpAnim();
        // Gunmen 0 and 1 land on the left, front then back, 2 and 3 on the right in the same
        // order. From the fifth on the right-hand spots repeat: i = 4 lands where i = 2 did.
        const Vector3 landing = at + t->right() * (i < 2 ? -kSpawnSide : kSpawnSide) + t->forward() * (i % 2 == 0 ? kSpawnAlong : -kSpawnAlong);
        Ref<Gunman> jumper(gunman);
        // A gunman joins the squad only on landing, so the jump tween is done with it by then; one
        // that is gone before that is skipped.
        Tweens::Move(gunman->transform(), landing, kSpawnJumpSeconds)->OnComplete([jumper] {
            if (jumper) jumper->JoinSquad();
        });
    }
}
