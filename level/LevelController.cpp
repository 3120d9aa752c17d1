/*
 * Carries a level from its first stage to a win or a loss. Start prepares the way, the stages and
 * the crowd; Update then moves the camera and keeps the destructible objects sorted around the
 * leader. A stage ends in NextPart, reached through Shot or CheckFinish, which hands over to the
 * following stage by coroutine or starts the final fight. WinFight leads through the helicopter to
 * GameWin, RemoveFollower reports the loss, and m_levelFinished keeps the two outcomes apart.
 * Static crowd functions that need the playing level get it from Current().
 */
#include "level/LevelController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "combat/GandBaseDecor.h"
#include "combat/GangBase.h"
#include "combat/HealthBarImg.h"
#include "crowd/Follower.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/CameraController.h"
#include "level/CatmullRomGenPoints.h"
#include "level/FollowerSaver.h"
#include "level/LevelPart.h"
#include "level/Target.h"
#include "objects/DestructibleObject.h"
#include "objects/HelicopterStarter.h"
#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "progress/Stats.h"
#include "services/SoundsMan.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"

namespace {
// The camera keeps 18 to 19 units between itself and the leader; nearer it backs off more
// gently (0.8) than it catches up.
constexpr float kCamNear = 18.0f;
constexpr float kCamFar = 19.0f;
constexpr float kCamSpeed = 3.0f;
constexpr float kCamBackFactor = 0.8f;
// Tied to the 0.2 step in SetColors: six materials give blends 0, 0.2, 0.4, 0.6, 0.8 and 1.0, so a
// change here needs a new step there.
constexpr int kBuildingMaterials = 6;

// Members that leave the crowd during a walk (a lagging one dies) must not disturb the walk:
// every member of the crowd at its start gets its step, so walks go over a copy.
std::vector<Ref<Follower>> CrowdSnapshot() { return LevelController::m_followers; }

}  // namespace

void LevelController::Reflect(ClassBuilder& r) {
    r.Field("m_AmountFollowers", &LevelController::m_AmountFollowers);
    r.Field("m_isNight", &LevelController::m_isNight);
    r.Field("m_isBossLevel", &LevelController::m_isBossLevel);
    r.Field("m_levelLight", &LevelController::m_levelLight);
    r.Field("m_levelParts", &LevelController::m_levelParts);
    r.Field("m_buildingsRoot", &LevelController::m_buildingsRoot);
    r.Field("m_way", &LevelController::m_way);
    r.Field("m_GangBase", &LevelController::m_GangBase);
    r.Field("m_FollowerBase", &LevelController::m_FollowerBase);
    r.Field("m_gangCamera", &LevelController::m_gangCamera);
    // Invoke takes its target as a string: "LateStart", "SetShotIsReady", "CheckTarget" and
    // "NextPart" are passed to it below, so a rename must change both places.
    r.Method("LateStart", &LevelController::LateStart);
    r.Method("SetShotIsReady", &LevelController::SetShotIsReady);
    r.Method("CheckTarget", &LevelController::CheckTarget);
    r.Method("NextPart", &LevelController::NextPart);
    r.Method("CheckFinish", &LevelController::CheckFinish);
    r.Method("WinFight", &LevelController::WinFight);
    r.Method("GameWin", &LevelController::GameWin);
    r.Check(&LevelController::CheckContent);
}

void LevelController::CheckContent(const LevelController& level, ContentCheck& check) {
    if (level.m_levelParts.empty()) check.Fail("m_levelParts", "a level needs at least one stage");
    for (size_t i = 0; i < level.m_levelParts.size(); ++i)
        if (!level.m_levelParts[i]) check.Fail("m_levelParts/" + std::to_string(i), "empty; every entry is a stage (LevelPart)");
    if (level.m_AmountFollowers < 1)
        check.Fail("m_AmountFollowers", "the first stage spawns this many crowd members; at least 1, not " +
                                            std::to_string(level.m_AmountFollowers));
    // Without its own way the level would take whichever way the scene has, or none.
    if (!level.m_way && !level.gameObject()->GetComponentInChildren<CatmullRomGenPoints>(true))
        check.Fail("m_way", "the camera rides the level's way; set it or give the level a CatmullRomGenPoints");
    if (!level.m_GangBase) check.Fail("m_GangBase", "the final fight after the last stage is against it");
    if (!level.m_FollowerBase) check.Fail("m_FollowerBase", "the crowd's parent; the final fight and a continue need it");
}

LevelController::LevelController() = default;
// Defined here, where Material is a complete type: the header just forward-declares it, and
// destroying the unique_ptrs in m_buildingMaterials needs the full definition.
LevelController::~LevelController() = default;

LevelController* LevelController::Current() {
    Game* game = Game::Instance();
    return game ? game->m_levelController.get() : nullptr;
}

bool LevelController::CurrentIsNight() {
    const LevelController* level = Current();
    return level && level->GetIsNight();
}

LevelPart* LevelController::CurrentPart() const {
    if (m_index < 0 || m_index >= static_cast<int>(m_levelParts.size())) return nullptr;
    return m_levelParts[static_cast<size_t>(m_index)].get();
}

void LevelController::Start() {
    SInitFight = false;
    if (m_gangCamera) m_gangCamera->gameObject()->SetActive(false);
    m_levelFinished = false;
    isReady = true;
    m_startFight = false;
    m_levelTimer = 0.0f;
    // Coins of an unfinished stage are dropped, while m_collectedCoinsTotal is left alone so a
    // continue keeps what passed stages earned.
    m_collectedCoins = 0;

    if (!m_way) m_way = Ref<CatmullRomGenPoints>(Object::FindObjectOfType<CatmullRomGenPoints>());
    if (m_way) {
        m_way->GenWay();
        m_wayLength = m_way->GetWayLength();
    } else {
        Debug::LogError("LevelController: the level has no way; the camera stays where it is");
    }

    const int count = GetLevelParts();
    // Stage 0 is left out of this loop. On a resume with m_index 2 the loop also switches off
    // stage 2, so SetPartActive(true) has to come later.
    for (int i = 1; i < count; ++i)
        if (m_levelParts[static_cast<size_t>(i)]) m_levelParts[static_cast<size_t>(i)]->SetPartNotActive();

    CameraController* cam = CameraController::Instance();
    LevelPart* part = CurrentPart();
    if (part) {
        if (m_index == 0) {
            part->m_followersAmount = m_AmountFollowers;
            if (cam) cam->SetCamPos(part->GetCamPosition(), part->GetCamRotation());
        } else {
            part->m_followersAmount = m_lastFollowersAmount;
            if (cam) cam->RestoreCamPos();
        }
    }
    if (UIProc* ui = UIProc::Instance()) ui->NextPart(m_index);
    if (part) part->SetPartActive(true);

    for (const Ref<Follower>& follower : CrowdSnapshot()) {
        if (!follower) continue;
        follower->m_isInCrowd = true;
        if (m_useLastWeapon && Skin::IsHaveGun(m_weaponType))
            follower->SetWeapon(m_weaponType, false);
        else
            follower->SetWeapon();
    }

    // Hide the stages first, then show the current one and up to two after it. With 4 stages and
    // m_index 1, the two ShowNextLevelPart calls show stages 2 and 3; the reverse order would hide
    // them again.
    for (int i = 0; i < count; ++i) {
        LevelPart* each = m_levelParts[static_cast<size_t>(i)].get();
        if (!each) continue;
        each->ShowPart(false, false);
        each->SetIsLastPart(i == count - 1);
    }
    if (part) part->ShowPart(true, true);
    ShowNextLevelPart(m_index);
    ShowNextLevelPart(m_index + 1);

    EnableLight(true);
    m_dObj.clear();
    for (DestructibleObject* d : Object::FindObjectsOfType<DestructibleObject>()) m_dObj.emplace_back(d);
    Invoke("LateStart", 0.1f);
}

// Collects the objects a second time, 0.1 s after Start, and lets Update begin sorting; objects
// that appeared or went away in between are thus accounted for.
void LevelController::LateStart() {
    m_dObj.clear();
    for (DestructibleObject* d : Object::FindObjectsOfType<DestructibleObject>()) m_dObj.emplace_back(d);
    m_isLateStart = true;
}

void LevelController::ShowNextLevelPart(int levelIndex) {
    // The argument is the stage before the one to show, so the last useful value is count - 2:
    // with 3 stages, 1 shows stage 2 and 2 does nothing.
    if (levelIndex < 0 || levelIndex >= GetLevelParts() - 1) return;
    if (LevelPart* next = m_levelParts[static_cast<size_t>(levelIndex + 1)].get()) next->ShowPart(true, false);
}

void LevelController::Update() {
    SetCamPos();
    m_levelTimer += Time::deltaTime();
    // Destroyed objects go first because the comparator below dereferences both sides.
    std::erase_if(m_dObj, [](const Ref<DestructibleObject>& d) { return !d; });
    GameObject* leader = GetFirstFollower();
    if (m_isLateStart && m_dObj.size() >= 2 && leader) {
        const Vector3 from = leader->transform()->position();
        std::stable_sort(m_dObj.begin(), m_dObj.end(), [&from](const Ref<DestructibleObject>& a, const Ref<DestructibleObject>& b) {
            return (a->transform()->position() - from).sqrMagnitude() < (b->transform()->position() - from).sqrMagnitude();
        });
    }
}

void LevelController::SetCamPos() {
    CameraController* cam = CameraController::Instance();
    GameObject* leader = GetFirstFollower();
    if (!cam || !m_way) return;
    if (!m_followers.empty() && !m_levelFinished && leader) {
        const float d = Vector3::Distance(leader->transform()->position(), cam->GetCamPos());
        const float dt = Time::deltaTime();
        // The step grows with the distance from 18. At d = 17 the camera goes back by 0.8 * 3 * 1
        // = 2.4 units of way per second, at d = 20 forward by 3 * 2 = 6. Between 18 and 19 it
        // rests, so it does not flip direction around a single threshold.
        if (d < kCamNear) m_lerpTime -= kCamBackFactor * kCamSpeed * std::fabs(d - kCamNear) * dt;
        if (d > kCamFar) m_lerpTime += kCamSpeed * std::fabs(d - kCamNear) * dt;
        // Keeps the camera on the way: it can neither back past the start nor run past the end,
        // and a length of 0 pins it to 0.
        m_lerpTime = std::clamp(m_lerpTime, 0.0f, std::max(0.0f, m_wayLength));
    }
    const Vector3 p = m_way->GetPosByDist(m_lerpTime);
    const LevelPart* part = CurrentPart();
    // x and z follow the way, but the height comes from the current stage, so a change of stage
    // also changes the height the camera heads for.
    const Vector3 target(p.x, part ? part->GetCamPosition().y : p.y, p.z);
    if (leader) cam->MoveCamPos(target);
}

DestructibleObject* LevelController::GetNearestDestructable() const {
    if (m_dObj.size() < 2 || !GetFirstFollower()) return nullptr;
    return m_dObj.front().get();
}

void LevelController::Shot() {
    LevelPart* part = CurrentPart();
    // Two locks must be open: the controller's isReady and the stage's own m_isReady. An accepted
    // press closes isReady at the end of this method, and further presses are ignored until
    // SetShotIsReady opens it again.
    if (!isReady || !part || !part->m_isReady) return;
    Game* game = Game::Instance();
    // With m_TrajectoryOnStarted set, the press does not pass the stage itself; that is left to
    // CheckFinish.
    if (!game || !game->m_TrajectoryOnStarted) {
        Invoke("CheckTarget", 0.0f);
        Invoke("NextPart", 0.0f);
    }
    isReady = false;
}

void LevelController::SetShotIsReady() { isReady = true; }

// CheckTarget must come first, since NextPart advances m_index and CurrentPart would then give the
// following stage's target.
void LevelController::CheckFinish() {
    CheckTarget();
    NextPart();
}

void LevelController::CheckTarget() {
    LevelPart* part = CurrentPart();
    if (part && part->m_target) part->m_target->FinishParkingFx();
}

void LevelController::NextPart() {
    m_collectedCoinsTotal += m_collectedCoins;
    m_collectedCoins = 0;
    m_lastFollowersAmount = static_cast<int>(m_followers.size());

    Stats& stats = Stats::Instance();
    stats.SetScores(stats.scores() + 1);
    UIProc* ui = UIProc::Instance();
    if (ui && ui->m_gameUI) ui->m_gameUI->UpdateUI(stats.scores());
    if (ui) ui->NextPart(m_index + 1);
    if (Game* game = Game::Instance()) game->onStageCompl();

    const int count = GetLevelParts();
    if (m_index + 1 >= count) {
        // After the last stage the crowd size recorded above is replaced: 5 living gunmen give 7,
        // and no gang base gives 2. The return below leaves m_index on the last stage and the
        // saved camera and crowd positions untouched.
        m_lastFollowersAmount = (m_GangBase ? m_GangBase->GunMansAlive() : 0) + 2;
        for (const Ref<LevelPart>& part : m_levelParts)
            if (part) part->SetPartNotActive();
        InitFight();
        return;
    }

    // Both camera values are needed for a resume: Continue reads back the distance along the way,
    // and Start restores the camera itself through RestoreCamPos.
    m_lerpTimeSaved = m_lerpTime;
    if (CameraController* cam = CameraController::Instance()) cam->SaveCamPos();
    for (const Ref<LevelPart>& part : m_levelParts)
        if (part) part->SetPartNotActive();
    Invoke("SetShotIsReady", 0.0f);
    // The coroutine takes the passed stage's index by value, so raising m_index below does not
    // affect it.
    StartCoroutine(NextLevelPart(m_index, 0));
    if (FollowerSaver* saver = FollowerSaver::Instance(); saver && m_FollowerBase) saver->SaveFollowersData(m_FollowerBase.get());
    m_index += 1;
}

// The index is that of the stage just passed. With index 0, stages 2 and 3 are shown ahead if they
// exist, stage 1 is shown as the current one, and stage 0 is hidden a second later, so the old and
// new stages overlap during the handover.
Coroutine LevelController::NextLevelPart(int index, int followerAmount) {
    if (Game* game = Game::Instance()) game->m_isPressed = false;
    ShowNextLevelPart(index + 1);
    ShowNextLevelPart(index + 2);
    if (index + 1 < GetLevelParts()) {
        if (LevelPart* next = m_levelParts[static_cast<size_t>(index + 1)].get()) {
            // NextPart passes 0 here, since the crowd already in m_followers carries on; Start
            // sets a real count instead.
            next->m_followersAmount = followerAmount;
            next->ShowPart(true, true);
            next->SetPartActive(false);
        }
    }
    co_await WaitForSeconds(1.0f);
    if (index >= 0 && index < GetLevelParts())
        if (LevelPart* passed = m_levelParts[static_cast<size_t>(index)].get()) passed->ShowPart(false, false);
    m_dObj.clear();
    for (DestructibleObject* d : Object::FindObjectsOfType<DestructibleObject>()) m_dObj.emplace_back(d);
}

void LevelController::InitFight() {
    m_startFight = true;
    GangBase* fight = m_GangBase.get();
    const Follower* leader = m_followers.empty() ? nullptr : m_followers.front().get();
    // An empty crowd is treated like an unarmed one. The wrapper holds the real gang base and
    // takes its place in the Init call below.
    if (!leader || !leader->IsHaveGun()) {
        // Without guns the two sides first walk to a line of meeting points.
        auto* decor = gameObject()->AddComponent<GandBaseDecor>();
        decor->m_wrapped = m_GangBase;
        fight = decor;
    }
    if (fight) fight->Init(m_FollowerBase.get(), 0.0f);
    // Set after Init and before the event, so subscribers run when the fight has been initialised
    // and both fight flags are already true.
    SInitFight = true;
    if (m_StartFightEvent.subscriberCount() > 0) m_StartFightEvent.Invoke();
    SoundsMan::Play("start_final_fight", 0.0f);
}

void LevelController::WinFight() {
    // The same flag is set on a loss, so a win reported after the crowd is gone, or a second win,
    // has no effect.
    if (m_levelFinished) return;
    m_levelFinished = true;
    GameObject* leader = GetFirstFollower();
    if (!leader) return;
    if (const AssetCointainer* assets = AssetCointainer::Instance(); assets && assets->m_confettiLong) {
        const Quaternion rotation = m_gangCamera ? m_gangCamera->transform()->rotation() : Quaternion::identity;
        Object::Instantiate(assets->m_confettiLong.get(), leader->transform()->position(), rotation, transform());
    }
    HelicopterCall();
    WinFightFollowers();
}

void LevelController::HelicopterCall() {
    SoundsMan::Play("level_win", 0.2f);
    DisableHB();
    // The finale may outlive this clone; a win reported by it then goes nowhere.
    Ref<LevelController> self(this);
    HelicopterStarter::Instance()->Init(CenterFollowersPos(), [self] {
        if (self) self->GameWin();
    });
}

void LevelController::WinFightFollowers() {
    for (const Ref<Follower>& follower : CrowdSnapshot())
        if (follower) follower->Stop();
}

void LevelController::GameWin() {
    if (Game* game = Game::Instance()) game->onFinish();
}

void LevelController::DisableHB() {
    for (HealthBarImg* bar : Object::FindObjectsOfType<HealthBarImg>()) bar->DisableObject();
}

void LevelController::EnableLight(bool isEnable) {
    if (m_levelLight) m_levelLight->SetActive(isEnable);
    if (isEnable) SetColors();
}

void LevelController::SetColors() {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets) return;
    const LevelColorParam c = assets->GetLevelColors(Stats::Instance().level());
    RenderSettings::SetAmbientLight(c.ambientColor);
    RenderSettings::SetFogColor(c.fogColor);
    if (CameraController* cam = CameraController::Instance()) cam->SetCamColor(c.backgroundColor);
    if (!m_buildingsRoot) return;

    // Owned locally until the renderers have been switched, as SetSharedMaterial gets raw
    // pointers; m_buildingMaterials then keeps the new set alive while this clone's buildings use
    // it.
    std::vector<std::unique_ptr<Material>> made;
    for (int k = 0; k < kBuildingMaterials; ++k) {
        auto material = std::make_unique<Material>(assets->m_dayShader.get());
        material->SetColor(Color::Lerp(c.buildingColor, c.buildingColor2, 0.2f * static_cast<float>(k)));
        made.push_back(std::move(material));
    }
    for (Transform* child : m_buildingsRoot->children())
        if (auto* renderer = child->gameObject()->GetComponent<Renderer>())
            renderer->SetSharedMaterial(made[static_cast<size_t>(Random::Range(0, kBuildingMaterials))].get());
    // Every building now uses the new set, so the old one can go.
    m_buildingMaterials = std::move(made);
}

void LevelController::Continue(int index) {
    m_useLastWeapon = true;
    m_index = index;
    m_lerpTime = m_lerpTimeSaved;
}

// Clears the class-level coins and crowd, which would otherwise outlive this clone, and drops the
// weapon flag, so Start falls back to the argument-free SetWeapon.
void LevelController::ResetLevelData() {
    m_collectedCoins = 0;
    m_collectedCoinsTotal = 0;
    m_lastFollowersAmount = 1;
    m_useLastWeapon = false;
    ClearFollowers();
}

void LevelController::AddCoin() {
    Game* game = Game::Instance();
    m_collectedCoins += game ? game->GetCoinsPerCollect() : 1;
}

// Coins of the stage in progress are left out until NextPart banks them: 10 banked, 3 just
// collected and a bonus of 20 give 30.
int LevelController::GetTotalCoins() const {
    Game* game = Game::Instance();
    return m_collectedCoinsTotal + (game ? game->GetCoinsPerLevel() : 0);
}

Vector3 LevelController::GetTargetPos() const {
    const LevelPart* part = CurrentPart();
    if (!part || !part->m_target) return Vector3::zero;
    return part->m_target->transform()->position();
}

// Crowd registry.

void LevelController::AddingHumanInCrowd(Follower* follower) {
    if (!follower) return;
    for (const Ref<Follower>& member : m_followers)
        if (member == follower) {
            Debug::Log("Added Dublicate");
            return;
        }
    m_followers.emplace_back(follower);
    follower->StopFighting();
    follower->m_isInCrowd = true;
    LevelController* level = Current();
    // Parenting under m_FollowerBase matters for the snapshot too: FollowerSaver saves that
    // object's direct children.
    if (level && level->m_FollowerBase) follower->transform()->SetParent(level->m_FollowerBase->transform(), true);
    // The crowd spawned at level start joins silently.
    if (m_levelTimer > 1.0f) SoundsMan::Play("join_crowd", 0.0f);
}

void LevelController::AddingHumanInCrowd(const std::vector<Follower*>& followers) {
    LevelController* level = Current();
    for (Follower* follower : followers) {
        if (!follower) continue;
        m_followers.emplace_back(follower);
        follower->m_isInCrowd = true;
        if (level && level->m_FollowerBase) follower->transform()->SetParent(level->m_FollowerBase->transform(), true);
    }
    if (m_levelTimer > 1.0f) SoundsMan::Play("join_crowd", 0.0f);
}

// Erasing keeps the joining order, so when the leader leaves, the next member takes index 0.
// Moving the person from m_FollowerBase to the level also keeps them out of later position
// snapshots.
void LevelController::RemoveFollower(Follower* follower) {
    if (!follower) return;
    follower->m_isInCrowd = false;
    auto it = std::find_if(m_followers.begin(), m_followers.end(), [follower](const Ref<Follower>& m) { return m == follower; });
    if (it != m_followers.end()) m_followers.erase(it);
    LevelController* level = Current();
    if (level) follower->transform()->SetParent(level->transform(), true);
    // The only way a level is lost.
    if (m_followers.empty() && level && !level->m_levelFinished) {
        // Set before reporting, so a further removal cannot report the loss again. After a win the
        // flag is already set, and removals no longer count as a loss.
        level->m_levelFinished = true;
        if (Game* game = Game::Instance()) game->onGameOver();
    }
}

void LevelController::ClearFollowers() {
    // The swap empties the shared list before the first Destroy, so code that runs during
    // destruction and touches m_followers cannot disturb the vector being walked.
    std::vector<Ref<Follower>> members;
    members.swap(m_followers);
    for (const Ref<Follower>& member : members)
        if (member) Object::Destroy(member->gameObject());
}

GameObject* LevelController::GetFirstFollower() {
    if (m_followers.empty() || !m_followers.front()) return nullptr;
    return m_followers.front()->gameObject();
}

std::vector<Ref<Follower>>& LevelController::GetFolowers() { return m_followers; }

int LevelController::GetFollowersAmount() {
    const int size = static_cast<int>(m_followers.size());
    const LevelController* level = Current();
    // On the last stage, or without a level, the whole crowd counts. Earlier, with 8 members and
    // an m_alliesAmount of 3, the result is 5.
    if (!level || level->m_index >= level->GetLevelParts() - 1) return size;
    const LevelPart* part = level->CurrentPart();
    return part ? size - part->m_alliesAmount : size;
}

namespace {
// The member nearest to `point` by squared distance, the earlier one on ties; null when none.
Follower* NearestTo(const Vector3& point) {
    Follower* best = nullptr;
    float bestSqr = 0.0f;
    for (const Ref<Follower>& member : LevelController::m_followers) {
        Follower* f = member.get();
        if (!f) continue;
        const float sqr = (f->transform()->position() - point).sqrMagnitude();
        if (!best || sqr < bestSqr) {
            best = f;
            bestSqr = sqr;
        }
    }
    return best;
}
}  // namespace

float LevelController::DistanceToNearestFollower(const GameObject* sender) {
    if (!sender) return 0.0f;
    const Vector3 from = sender->transform()->position();
    const Follower* nearest = NearestTo(from);
    return nearest ? Vector3::Distance(from, nearest->transform()->position()) : 0.0f;
}

// A stage without a target gives zero from GetTargetPos, so the member nearest the world origin is
// then the front one.
Follower* LevelController::FrontFollower() {
    const LevelController* level = Current();
    return NearestTo(level ? level->GetTargetPos() : Vector3::zero);
}

// Measured to the member nearest the stage's target, who need not be the leader that
// GetFirstFollower returns.
float LevelController::DistanceToFirstFollower(const GameObject* sender) {
    if (!sender) return 0.0f;
    const Follower* front = FrontFollower();
    return front ? Vector3::Distance(sender->transform()->position(), front->transform()->position()) : 0.0f;
}

Vector3 LevelController::CenterFollowersPos() {
    Vector3 sum = Vector3::zero;
    int count = 0;
    // Dead references are left out of both the sum and the count, so they do not pull the centre:
    // (0, 0, 0), a dead one and (4, 0, 2) give (2, 0, 1).
    for (const Ref<Follower>& member : m_followers)
        if (member) {
            sum += member->transform()->position();
            ++count;
        }
    return count > 0 ? sum / static_cast<float>(count) : Vector3::zero;
}

void LevelController::CrowdMove(Vector2 JoysctikInput) {
    if (m_followers.empty()) return;
    SoundsMan::PlayLoop("run", 0.0f);
    bool lookAtTarget = false;
    // One member able to look at the target is enough for the whole crowd to be told so, hence the
    // early exit.
    for (const Ref<Follower>& member : m_followers)
        if (member && member->CanLookAtTarget()) {
            lookAtTarget = true;
            break;
        }
    const Vector3 d = Vector3(JoysctikInput.x, 0.0f, JoysctikInput.y).normalized();
    const CameraController* cam = CameraController::Instance();
    // std::cos and std::sin take radians. With a heading of 90 degrees, stick up (0, 0, 1) becomes
    // (1, 0, 0); without a camera the stick is used unturned.
    const float a = (cam ? cam->GetCamRotation().eulerAngles().y : 0.0f) * 0.017453292f;
    // The stick turned by the camera's heading: up on the stick walks away from the camera.
    const Vector3 moveTo(d.x * std::cos(a) + d.z * std::sin(a), 0.0f, d.z * std::cos(a) - d.x * std::sin(a));
    // Every member measures its lag to the front as the step begins, found once for the crowd.
    const Ref<Follower> front(FrontFollower());
    // The front member is held as a Ref and get() is read again for each member, because a Move
    // can end someone's life, even the front one's, during the walk.
    for (const Ref<Follower>& member : CrowdSnapshot())
        if (member) member->Move(moveTo, lookAtTarget, front.get());
}

void LevelController::CrowdIdle() {
    if (m_followers.empty()) return;
    // Ends the "run" loop that CrowdMove requests while the stick is held.
    SoundsMan::Stop("run");
    for (const Ref<Follower>& member : CrowdSnapshot())
        if (member) member->IdleMove();
}
