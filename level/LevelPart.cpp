/*
 * Runs one stage from preparation to play. ShowPart shows the stage and its target and schedules
 * the movers; SetPartActive raises the border and, on a first start, spawns the crowd and
 * schedules EnableTrajectory. From then on m_isReady turns true through whichever comes first, a
 * press seen in LateUpdate or that delayed call; a later start schedules no such call. Awake
 * clears m_isReady, while SetPartNotActive leaves it as it was.
 */
#include "level/LevelPart.h"

#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "crowd/Follower.h"
#include "combat/GangBase.h"
#include "level/FollowerSaver.h"
#include "level/LevelController.h"
#include "level/Target.h"
#include "objects/MoveBetweenPoints.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/render/Camera.h"

namespace {
// The stage waits this long on a first start before a press may finish it.
constexpr float kTrajectoryDelaySeconds = 0.3f;
}  // namespace

void LevelPart::Reflect(ClassBuilder& r) {
    r.Field("m_alliesAmount", &LevelPart::m_alliesAmount);
    r.Field("m_target", &LevelPart::m_target);
    r.Field("m_ballPoint", &LevelPart::m_ballPoint);
    r.Field("m_camera", &LevelPart::m_camera);
    r.Field("m_partBorder", &LevelPart::m_partBorder);
    r.Field("m_movedObjectStart", &LevelPart::m_movedObjectStart);
    r.Field("m_movedObjectStartDelay", &LevelPart::m_movedObjectStartDelay);
    r.Field("m_followersAmount", &LevelPart::m_followersAmount);
    // Invoke names these two methods by the same strings, in SetPartActive and ShowPart, so a
    // rename has to be made in both places.
    r.Method("EnableTrajectory", &LevelPart::EnableTrajectory);
    r.Method("StartMovedObjects", &LevelPart::StartMovedObjects);
    r.Check(&LevelPart::CheckContent);
}

void LevelPart::CheckContent(const LevelPart& part, ContentCheck& check) {
    if (!part.m_target) check.Fail("m_target", "a stage needs a finish target; reaching it ends the stage");
    if (!part.m_camera) check.Fail("m_camera", "a stage needs a camera marker; the camera starts there and keeps its height");
}

void LevelPart::Awake() {
    m_isReady = false;
    if (m_partBorder) m_partBorder->SetActive(false);
    // Only their places are used: the marker camera must not draw.
    if (m_ballPoint) m_ballPoint->gameObject()->SetActive(false);
    if (m_camera) m_camera->gameObject()->SetActive(false);
}

void LevelPart::LateUpdate() {
    const Game* game = Game::Instance();
    if (m_isPartActive && !m_isReady && game && game->m_isPressed) m_isReady = true;
}

void LevelPart::SetPartActive(bool isFirstStart) {
    m_isPartActive = true;
    if (m_partBorder) m_partBorder->SetActive(true);
    if (isFirstStart) {
        SpawnFollowers();
        Invoke("EnableTrajectory", kTrajectoryDelaySeconds);
    }
}

void LevelPart::EnableTrajectory() {
    // The stage may have been left within the 0.3 seconds, so this checks again that it is still
    // being played.
    if (m_isPartActive && !m_isReady) m_isReady = true;
}

void LevelPart::SetPartNotActive() {
    m_isPartActive = false;
    if (m_partBorder) m_partBorder->SetActive(false);
}

void LevelPart::ShowPart(bool isShow, bool isTargetrShow) {
    gameObject()->SetActive(isShow);
    if (m_target) m_target->gameObject()->SetActive(isTargetrShow);
    Invoke("StartMovedObjects", m_movedObjectStartDelay);
}

void LevelPart::StartMovedObjects() {
    for (const Ref<MoveBetweenPoints>& mover : m_movedObjectStart)
        if (mover) mover->m_isWorking = true;
}

void LevelPart::SetIsLastPart(bool isLast) {
    if (m_target) m_target->SetIsLast(isLast);
}

// Reading the marker works although Awake switched its object off, because an inactive object
// keeps its transform. Without a marker the result is the world origin.
Vector3 LevelPart::GetCamPosition() const { return m_camera ? m_camera->transform()->position() : Vector3::zero; }

Quaternion LevelPart::GetCamRotation() const { return m_camera ? m_camera->transform()->rotation() : Quaternion::identity; }

void LevelPart::SetSkin(int) {}

// The way of spawning depends on n, the crowd wanted, and g, the gunmen alive in the gang, which
// is 0 without a level or a gang. One member spawns alone at the start point, 2 up to g - 1 are
// placed one by one, and g or more use the prepared formation. With g = 8, n = 5 goes one by one
// and n = 8 takes the formation; with g = 0, so does every n above 1.
void LevelPart::SpawnFollowers() {
    const AssetCointainer* assets = AssetCointainer::Instance();
    const Game* game = Game::Instance();
    LevelController* level = game ? game->m_levelController.get() : nullptr;
    const int n = m_followersAmount;
    const int g = level && level->m_GangBase ? level->m_GangBase->GunMansAlive() : 0;
    const Vector3 start = m_ballPoint ? m_ballPoint->position() : transform()->position();

    if (n == 1 || (n > 1 && n < g)) {
        const Follower* templ = assets ? assets->m_follower.get() : nullptr;
        if (!templ) {
            Debug::LogError("LevelPart: the asset registry has no crowd-member template");
            return;
        }
        if (n == 1) {
            Follower* follower = Object::Instantiate(templ, start, Quaternion::identity, transform());
            follower->Init();
            LevelController::AddingHumanInCrowd(follower);
            return;
        }
        // A continued stage puts the crowd back where it stood when the stage before was passed.
        const FollowerSaver* saver = FollowerSaver::Instance();
        for (int i = 0; i < n; ++i) {
            Follower* follower = Object::Instantiate(templ);
            follower->Init();
            // Index i picks the saved place; without a saver every member lands on the start
            // point.
            follower->transform()->SetPosition(saver ? saver->GetFollowerPos(i) : start);
            LevelController::AddingHumanInCrowd(follower);
        }
        return;
    }
    // Zero or less spawns nobody and is not reported as an error.
    if (n < 1) return;

    // A crowd as large as the gang (a continued final fight): the prepared formation.
    const FollowerSaver* saver = FollowerSaver::Instance();
    const GameObject* formationTemplate = saver ? saver->m_followerBaseForWin.get() : nullptr;
    if (!formationTemplate || !level) {
        Debug::LogError("LevelPart: no prepared crowd formation to spawn " + std::to_string(n) + " crowd members");
        return;
    }
    GameObject* formation = Object::Instantiate(formationTemplate, level->transform());
    level->m_FollowerBase = Ref<GameObject>(formation);
    formation->transform()->SetPosition(start);
    // The list is taken once, before the loop moves children out of the formation; indices into
    // the live child list would shift as they leave.
    const std::vector<Transform*> children = formation->transform()->children();
    if (static_cast<int>(children.size()) < n)
        Debug::LogError("LevelPart: the crowd formation has " + std::to_string(children.size()) + " members, " +
                        std::to_string(n) + " needed");
    // The first n children are switched on for the crowd and the rest are moved out to the level,
    // keeping their world place. With 10 children and n = 8, numbers 0 to 7 are used and 8 and 9
    // leave; with 6 children all six are used after the error is logged.
    for (size_t i = 0; i < children.size(); ++i) {
        if (static_cast<int>(i) < n) {
            children[i]->gameObject()->SetActive(true);
            if (Follower* follower = children[i]->gameObject()->GetComponent<Follower>()) {
                follower->Init();
                LevelController::AddingHumanInCrowd(follower);
            }
        } else {
            children[i]->SetParent(level->transform(), true);
        }
    }
}
