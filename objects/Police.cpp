/*
 * Runs a police car through waiting, driving and parking. Awake prepares the parts and schedules
 * LateStart, which builds the path and puts the car at its beginning. StartCar plays the start
 * effects and schedules StartCarMove, after which FixedUpdate advances lerpTime and places the car
 * from it. Near the stop point Stop ends the drive and hands the car to timed effects. The flag
 * isReady gates all work in FixedUpdate, while m_isOnTrajectory and isCarStop decide whether the
 * car advances.
 */
#include "objects/Police.h"

#include <memory>

#include "effects/EffectProc.h"
#include "effects/FxMoveTo.h"
#include "effects/FxRotateQ.h"
#include "objects/ParabolaController.h"
#include "platform/content/ContentCheck.h"
#include "platform/anim/Animator.h"
#include "platform/core/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "services/SoundsMan.h"

namespace {
constexpr size_t kStopPoint = 2;
constexpr float kStopDistance = 2.0f;
constexpr float kRunSpeed = 40.0f;
constexpr float kLateStartSeconds = 0.2f;
constexpr float kLightSwitchSeconds = 0.3f;
constexpr float kGlideSeconds = 0.2f;
constexpr float kLookAhead = 1.0f;
}  // namespace

void Police::Reflect(ClassBuilder& r) {
    r.Field("m_parabola", &Police::m_parabola);
    r.Field("m_wayPoints", &Police::m_wayPoints);
    r.Field("m_car", &Police::m_car);
    r.Field("m_animator", &Police::m_animator);
    r.Field("m_upLightL", &Police::m_upLightL);
    r.Field("m_upLightR", &Police::m_upLightR);
    r.Field("m_brakeLight", &Police::m_brakeLight);
    r.Field("m_shotWaitTime", &Police::m_shotWaitTime);
    // LateStart, StartCarMove and SwitchLight are scheduled by these names as strings, so renaming
    // one means changing its Invoke or InvokeRepeating call too.
    r.Method("LateStart", &Police::LateStart);
    r.Method("StartCar", &Police::StartCar);
    r.Method("StartCarMove", &Police::StartCarMove);
    r.Method("SwitchLight", &Police::SwitchLight);
    r.Check(&Police::CheckContent);
}

void Police::CheckContent(const Police& self, ContentCheck& check) {
    if (!self.m_car) check.Fail("m_car", "no car: nothing would drive");
    if (self.m_wayPoints.size() <= kStopPoint) {
        check.Fail("m_wayPoints", "needs at least three markers (the third is the stop point), has " +
                                      std::to_string(self.m_wayPoints.size()));
        return;
    }
    // Empty markers are ruled out first, because the parent comparison below dereferences every
    // entry.
    for (size_t i = 0; i < self.m_wayPoints.size(); ++i)
        if (!self.m_wayPoints[i]) {
            check.Fail("m_wayPoints/" + std::to_string(i), "an empty marker");
            return;
        }
    const Transform* root = self.m_wayPoints[0]->transform()->parent();
    for (size_t i = 0; i < self.m_wayPoints.size(); ++i)
        if (self.m_wayPoints[i]->transform()->parent() != root) {
            check.Fail("m_wayPoints/" + std::to_string(i), "'" + self.m_wayPoints[i]->name + "' is not a sibling of '" +
                                                               self.m_wayPoints[0]->name + "'; the markers of one path share a parent");
            return;
        }
    // Markers that all lack a parent pass the sibling test, since null equals null, so that case
    // is caught here before root is dereferenced.
    if (!root) {
        check.Fail("m_wayPoints", "the markers need a parent, whose children make the path");
        return;
    }
    const std::string problem =
        ParabolaController::ParabolaFly::Problem(ParabolaController::ParabolaFly::Markers(*root->gameObject()));
    if (!problem.empty()) check.Fail("m_wayPoints", "the path under '" + root->gameObject()->name + "': " + problem);
}

void Police::Awake() {
    // LateStart and PlaceCar use m_parabola without a null test and rely on this step.
    if (!m_parabola) m_parabola = Ref<ParabolaController>(gameObject()->AddComponent<ParabolaController>());
    for (const Ref<GameObject>& point : m_wayPoints)
        if (point)
            if (auto* marker = point->GetComponent<MeshRenderer>()) marker->SetEnabled(false);
    if (!m_wayPoints.empty() && m_wayPoints[0] && m_wayPoints[0]->transform()->parent())
        m_parabola->ParabolaRoot = Ref<GameObject>(m_wayPoints[0]->transform()->parent()->gameObject());
    if (m_car) {
        m_rigidbody = Ref<Rigidbody>(m_car->GetComponent<Rigidbody>());
        // A kinematic body isn't moved by forces or gravity, which would otherwise compete with
        // the positions set from the path.
        if (m_rigidbody) m_rigidbody->SetIsKinematic(true);
    }
    m_isOnTrajectory = false;
    Show(m_upLightL, false);
    Show(m_upLightR, false);
    Show(m_brakeLight, false);
    Invoke("LateStart", kLateStartSeconds);
}

void Police::LateStart() {
    // At speed 1 a path time equals a distance, which lets lerpTime serve as the distance
    // travelled. The real pace comes from the speed field.
    m_parabola->RefreshTransforms(1.0f);
    if (!m_car || !m_parabola->HasChain() || m_wayPoints.size() <= kStopPoint) {
        Debug::LogError("Police on '" + gameObject()->name + "' has no car or no path; it stays where it is");
        // isReady stays false here, so FixedUpdate never touches the missing car or path.
        return;
    }
    PlaceCar();
    isReady = true;
}

void Police::PlaceCar() {
    const Vector3 at = m_parabola->GetPositionAtTime(lerpTime);
    // The limit below is on a squared length: 1e-8 means points closer than 0.0001 units give no
    // usable direction.
    const Vector3 ahead = m_parabola->GetPositionAtTime(lerpTime + kLookAhead);
    Transform* car = m_car->transform();
    car->SetPosition(at);
    // At the end of the path "ahead" is where the car already is: it keeps its heading.
    if ((ahead - at).sqrMagnitude() > 1e-8f) car->LookAt(ahead);
}

void Police::StartCar() {
    if (m_isOnTrajectory || m_startHeard) return;
    m_startHeard = true;
    if (m_animator) m_animator->Play("car_start");
    SoundsMan::Play("car_police", 0.0f);
    Invoke("StartCarMove", m_shotWaitTime);
    // Stop doesn't end this repeat, so the roof lights go on flashing beside the parked car.
    InvokeRepeating("SwitchLight", kLightSwitchSeconds, kLightSwitchSeconds);
}

void Police::StartCarMove() {
    lerpTime = 0.0f;
    speed = kRunSpeed;
    m_isOnTrajectory = true;
    isCarStop = false;
}

void Police::SwitchLight() {
    // The left light's own state is the memory of the flashing. Both start dark, so the first call
    // lights the left one and later calls swap the two.
    const bool leftOn = m_upLightL && m_upLightL->activeSelf();
    Show(m_upLightL, !leftOn);
    Show(m_upLightR, leftOn);
}

void Police::FixedUpdate() {
    if (!isReady) return;
    GameObject* stopPoint = m_wayPoints[kStopPoint].get();
    // Tested before the run flag and before the move, so it uses the position from the previous
    // step and also applies to a car that is still waiting.
    if (stopPoint && Vector3::Distance(m_car->transform()->position(), stopPoint->transform()->position()) < kStopDistance)
        Stop(stopPoint);
    if (!m_isOnTrajectory || isCarStop) return;
    // At speed 40 a step of 0.02 seconds covers 0.8 units. Steps must stay short against the stop
    // distance of 2, or the car could jump past the stop point unnoticed.
    lerpTime += Time::fixedDeltaTime() * speed;
    PlaceCar();
}

void Police::Stop(GameObject* finishPont) {
    if (isCarStop || !finishPont || !m_car) return;
    isCarStop = true;
    // StartCarMove clears isCarStop, so this flag is what keeps a parked car still if the delayed
    // start comes after the stop.
    isReady = false;
    SoundsMan::Play("car_finish", 0.0f);
    if (m_animator) m_animator->Play("Stop");
    speed = 0.0f;
    Show(m_brakeLight, true);
    EffectProc* proc = EffectProc::GetProc(m_car.get());
    // Earlier effects are dropped so that they don't pull against the glide, which begins at the
    // car's present rotation.
    proc->ClearEffects();
    proc->AddEffect(std::make_unique<FxRotateQ>(m_car->transform()->rotation(), finishPont->transform()->rotation(), false,
                                                kGlideSeconds, true));
    proc->AddEffect(std::make_unique<FxMoveTo>(finishPont->transform()->position(), false, kGlideSeconds, false));
}

void Police::Show(const Ref<GameObject>& light, bool visible) {
    if (light) light->SetActive(visible);
}
