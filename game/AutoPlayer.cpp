#include "game/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/GangBase.h"
#include "combat/Gunman.h"
#include "combat/SquadBase.h"
#include "crowd/Follower.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/CameraController.h"
#include "level/LevelController.h"
#include "objects/DestructibleObject.h"
#include "platform/core/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"

namespace {
// The stage must be live (spawned, its press delay over) before the first press.
constexpr float kLevelSettleSeconds = 0.5f;
// Squads and props this near the leader, and not behind it, are dealt with on the way.
constexpr float kSquadNotice = 14.0f;
constexpr float kPropNotice = 10.0f;
constexpr float kBehindSlack = 2.0f;
// How close the leader walks before letting go: into a gunfight it must answer with fists,
// within a squad's melee reach otherwise, and up against a prop.
constexpr float kIntoGunfight = 2.0f;
constexpr float kIntoMelee = 4.0f;
constexpr float kArmedReach = 9.0f;
// Props are met from their middle: the far end of a parked car is 2.3 away, still well inside
// the 3 units within which a breakable takes on attackers.
constexpr float kPropReach = 2.6f;
// A fight that drifted this much farther than the reach is walked up to again.
constexpr float kDrift = 6.0f;
// The helicopter sends one member to its rope every 0.6 s once the rope is down, 2 s in; the
// last one climbs 0.25 s after setting off, the fly-off begins at once and reports the win
// 0.5 s later. Past the first stages it reports 2 s in.
constexpr float kFinaleRopeDown = 2.0f;
constexpr float kFinalePerMember = 0.6f;
constexpr float kFinaleLastClimbs = 0.25f;
constexpr float kFinaleReportAfterFlyOff = 0.5f;

// A continue whose advert has not shown this long after the press did not take.
constexpr float kContinueWait = 1.0f;
// A look into the shop before every third level, the doubled coins on every third win.
constexpr int kShopEvery = 3;
constexpr int kDoubleEvery = 3;

EventSystem* Events() {
    auto* ui = Engine::Current().GetSubsystem<UiSystem>();
    return ui ? &ui->eventSystem() : nullptr;
}

float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Contains(const std::vector<Ref<SquadBase>>& list, const SquadBase* squad) {
    return std::any_of(list.begin(), list.end(), [squad](const Ref<SquadBase>& s) { return s == squad; });
}

bool InClone(const Component* c, const GameObject* clone) {
    for (const Transform* t = c->transform(); t; t = t->parent())
        if (t->gameObject() == clone) return true;
    return false;
}

// The squad's living member nearest to `from`, or null.
const Gunman* NearestMember(const SquadBase& squad, const Vector3& from) {
    const Gunman* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<Gunman>& g : squad.m_enemyList) {
        if (!g || !g->Alive()) continue;
        const float d = FlatDistance(g->transform()->position(), from);
        if (!best || d < bestDistance) {
            best = g.get();
            bestDistance = d;
        }
    }
    return best;
}

bool LeaderHasGun() {
    GameObject* leader = LevelController::GetFirstFollower();
    const Follower* f = leader ? leader->GetComponent<Follower>() : nullptr;
    return f && f->IsHaveGun();
}
}  // namespace

void AutoPlayer::Reflect(ClassBuilder& r) {
    r.Field("m_levelsToPlay", &AutoPlayer::m_levelsToPlay);
    r.Field("m_stuckSeconds", &AutoPlayer::m_stuckSeconds);
    r.Field("m_fightWaitSeconds", &AutoPlayer::m_fightWaitSeconds);
    r.Field("m_standSeconds", &AutoPlayer::m_standSeconds);
    r.Field("m_finaleWaitSeconds", &AutoPlayer::m_finaleWaitSeconds);
}

void AutoPlayer::Start() {
    ADs::AdShown().Subscribe(this, [this](bool rewarded) { ++(rewarded ? m_rewardedShown : m_interstitialsShown); });
}

void AutoPlayer::Update() {
    if (Finished()) {
        Release();
        return;
    }
    Game* game = Game::Instance();
    if (!game) return;
    LevelController* level = game->m_levelController.get();
    GameObject* clone = game->m_level.get();

    if (m_phase == Phase::WaitLevel || m_phase == Phase::WaitNext) {
        // A new clone is a new try; the reported one may linger for a frame, and meanwhile
        // the result window wants its buttons pressed.
        if (!clone || !level || clone == m_finishedClone.get()) {
            Screens();
            return;
        }
        BeginLevel(level);
        return;
    }
    if (!level || clone != m_levelClone.get()) {
        // The continue's fresh copy of the level goes on with the same try.
        if (!m_continuing) {
            m_phase = Phase::WaitLevel;
        } else if (clone && level) {
            // The copy has its own squads and props, all standing again, and the crowd starts
            // over at the lost stage's start, also when the final fight was lost: walk again.
            m_continuing = false;
            m_phase = Phase::Play;
            m_finaleStart = -1.0f;
            m_levelClone = Ref<GameObject>(clone);
            m_levelStart = m_lastProgress = Time::time();
            m_bestProgress = -1e9f;
            m_errand = {};
            m_squadsDone.clear();
            m_propsDone.clear();
            m_stageSeen = -1;
        }
        Screens();
        return;
    }
    const float now = Time::time();
    CountLosses(level);
    NoteStageEnds(level);
    if (now - m_levelStart < kLevelSettleSeconds) return;

    if (game->IsGamover()) {
        // As a player would: continue once through a rewarded advert where it is offered, else
        // report the loss and restart from the window (the skip button shows from the third
        // restart on). A continue whose advert was cut short is a loss after all.
        Release();
        const UIProc* ui = UIProc::Instance();
        const WndGameOver* over = ui ? ui->m_wndGameOver.get() : nullptr;
        const bool offered = over && over->IsContinueOffered();
        if (m_continuing && over && over->IsVisible() && !ScreenPilot::AdvertShowing() && now - m_continueAt > kContinueWait)
            m_continuing = false;
        if (m_continuing || (offered && !m_continued))
            Screens();
        else
            EndLevel(level, "lost");
        return;
    }
    const Stats& stats = Stats::Instance();
    if (stats.level() != m_report.level && level->m_levelFinished) {
        // The helicopter reported the win and the stored level moved on; the win window's
        // coins are taken and the next level chosen on it.
        m_report.finaleSeconds = m_finaleStart < 0.0f ? 0.0 : static_cast<double>(now - m_finaleStart);
        EndLevel(level, "won");
        ++m_levelsDone;
        ++m_wins;
        return;
    }
    // A window, the shop, an advert or the skip offer takes the finger off the stick.
    if (ScreenPilot::ScreensBusy() || SkipOffered() || (m_wantShop && !game->Started())) {
        Release();
        Screens();
        if (m_phase != Phase::Play && m_phase != Phase::Fight) return;
        if (ScreenPilot::ScreensBusy()) return;
    }

    if (m_phase == Phase::Fight || level->m_StartFight()) {
        if (m_phase != Phase::Fight) {
            // The fight steers itself; a player keeps the finger off the screen.
            m_phase = Phase::Fight;
            m_fightStart = now;
            Release();
            m_report.crowdAtFight = static_cast<int>(LevelController::GetFolowers().size());
            if (const GangBase* gang = level->m_GangBase.get())
                m_report.gunmen = static_cast<int>(std::count_if(gang->m_gunmans.begin(), gang->m_gunmans.end(),
                                                                 [](const Ref<Gunman>& g) { return g && g->Alive(); }));
        }
        if (level->m_levelFinished) {
            // Won: the helicopter lifts the crowd and then reports the win (Game.onFinish).
            if (m_finaleStart < 0.0f) {
                m_finaleStart = now;
                m_finaleDue = FinaleSeconds(static_cast<int>(LevelController::GetFolowers().size()));
            }
            if (now - m_finaleStart >= m_finaleDue + m_finaleWaitSeconds) {
                char reason[160];
                std::snprintf(reason, sizeof reason, "the helicopter did not report the win within %.1f game seconds",
                              static_cast<double>(m_finaleDue + m_finaleWaitSeconds));
                EndLevel(level, "finale", reason);
                ++m_levelsDone;
                game->onSkip();
            }
        } else if (now - m_fightStart >= m_fightWaitSeconds) {
            EndLevel(level, "final_fight", "the final fight was not decided in time");
            ++m_levelsDone;
            game->onSkip();
        }
        return;
    }

    // Progress: a stage passed, or the leader nearer the target than ever before.
    GameObject* leader = LevelController::GetFirstFollower();
    if (leader) {
        const Vector3 d = level->GetTargetPos() - leader->transform()->position();
        const float progress = 1000.0f * static_cast<float>(level->GetLevelIndex()) - std::sqrt(d.x * d.x + d.z * d.z);
        if (progress > m_bestProgress + 0.5f) {
            m_bestProgress = progress;
            m_lastProgress = now;
        }
    }
    if (now - m_lastProgress >= m_stuckSeconds) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "no progress toward the target of stage %d for %.0f game seconds",
                      level->GetLevelIndex() + 1, static_cast<double>(m_stuckSeconds));
        EndLevel(level, "stuck", reason);
        ++m_levelsDone;
        game->onSkip();
        return;
    }
    Steer(level);
}

void AutoPlayer::BeginLevel(LevelController* level) {
    Game* game = Game::Instance();
    m_levelClone = Ref<GameObject>(game->m_level.get());
    m_finishedClone = nullptr;
    m_phase = Phase::Play;
    m_tryStart = m_levelStart = m_lastProgress = Time::time();
    m_bestProgress = -1e9f;
    m_finaleStart = -1.0f;
    m_lost = 0;
    m_lastCrowd = LevelController::GetFolowers();
    m_errand = {};
    m_squadsDone.clear();
    m_propsDone.clear();
    m_stageSeen = -1;
    const int stored = Stats::Instance().level();
    if (stored != m_tryLevel) {
        m_tryLevel = stored;
        m_try = 1;
    } else {
        ++m_try;
    }
    m_continued = false;
    m_continuing = false;
    // Now and then, before a level starts, a look into the shop.
    const UIProc* ui = UIProc::Instance();
    m_wantShop = m_levelsDone % kShopEvery == kShopEvery - 1 && m_shopLevel != m_levelsDone && ui && ui->m_mainMenu &&
                 ui->m_mainMenu->IsVisible();
    m_report = LevelReport{};
    m_report.level = stored;
    m_report.tryNumber = m_try;
    m_report.stages = level->GetLevelParts();
    m_report.lostPerStage.assign(static_cast<size_t>(std::max(0, m_report.stages)), 0);
    const AssetCointainer* assets = AssetCointainer::Instance();
    const int index = game->GetLevelNum(m_report.level);
    if (assets && index < static_cast<int>(assets->m_levels.size()) && assets->m_levels[static_cast<size_t>(index)])
        m_report.levelTemplate = assets->m_levels[static_cast<size_t>(index)]->name;
}

void AutoPlayer::EndLevel(LevelController* level, const std::string& outcome, const std::string& reason) {
    Release();
    m_report.outcome = outcome;
    m_report.interstitials = m_interstitialsShown;
    m_report.rewardedAdverts = m_rewardedShown;
    m_interstitialsShown = m_rewardedShown = 0;
    m_report.reason = reason;
    m_report.stagesPassed = level->m_StartFight() ? level->GetLevelParts() : level->GetLevelIndex();
    m_report.crowd = static_cast<int>(LevelController::GetFolowers().size());
    m_report.coins = outcome == "won" ? level->GetTotalCoins() : LevelController::m_collectedCoinsTotal + level->m_collectedCoins;
    m_report.gameSeconds = static_cast<double>(Time::time() - m_tryStart);  // a continue included
    GameObject* clone = m_levelClone.get();
    for (const SquadBase* squad : Object::FindObjectsOfType<SquadBase>(true))
        if (squad->IsBeaten() && InClone(squad, clone)) ++m_report.squadsBeaten;
    for (const DestructibleObject* prop : Object::FindObjectsOfType<DestructibleObject>(true))
        if (!prop->Alive() && InClone(prop, clone)) ++m_report.objectsSmashed;
    m_finishedClone = m_levelClone;
    m_levelClone = nullptr;
    m_phase = Phase::WaitNext;
    if (m_onLevelDone) m_onLevelDone(m_report);
}

bool AutoPlayer::SkipOffered() {
    const UIProc* ui = UIProc::Instance();
    return ui && ui->m_gameUI && ui->m_gameUI->IsSkipShown();
}

void AutoPlayer::Screens() {
    ScreenPilot::Wishes wishes;
    wishes.mayContinue = !m_continued;
    wishes.doubleCoins = m_wins % kDoubleEvery == 1;  // now and then the rewarded doubled coins
    wishes.visitShop = m_wantShop;
    switch (m_pilot.Step(wishes)) {
        case ScreenPilot::Press::Continue:
            m_report.continued = m_continued = m_continuing = true;
            m_continueAt = Time::time();
            break;
        case ScreenPilot::Press::Skip:
            // The level is left for an advert before this try was played: no report for it.
            if (m_phase != Phase::Play) break;
            m_finishedClone = m_levelClone;
            m_levelClone = nullptr;
            m_phase = Phase::WaitNext;
            ++m_levelsDone;
            break;
        case ScreenPilot::Press::CloseShop:
            m_wantShop = false;
            m_shopLevel = m_levelsDone;
            break;
        default: break;
    }
}

void AutoPlayer::FindSquads() {
    m_squads.clear();
    for (SquadBase* squad : Object::FindObjectsOfType<SquadBase>(true))
        if (InClone(squad, m_levelClone.get())) m_squads.emplace_back(squad);
}

bool AutoPlayer::Errands(LevelController* level, const Vector3& leader) {
    const float now = Time::time();
    const Vector3 target = level->GetTargetPos();
    const float leaderToTarget = FlatDistance(leader, target);
    auto ahead = [&](const Vector3& p) { return FlatDistance(p, target) < leaderToTarget + kBehindSlack; };

    if (m_errand.squad && !NearestMember(*m_errand.squad, leader)) m_errand = {};  // beaten
    if (m_errand.prop && !m_errand.prop->Alive()) m_errand = {};                   // smashed
    // A squad comes first, also when it shows up while a prop is being smashed: in its reach
    // it would take the smashers into its fight.
    if (!m_errand.squad) {
        for (const Ref<SquadBase>& squad : m_squads) {
            if (!squad || !squad->gameObject()->activeInHierarchy() || Contains(m_squadsDone, squad.get())) continue;
            const Gunman* member = NearestMember(*squad, leader);
            if (member && FlatDistance(member->transform()->position(), leader) < kSquadNotice &&
                ahead(member->transform()->position())) {
                m_errand = {};
                m_errand.squad = squad;
                m_errand.noticed = now;
                break;
            }
        }
    }
    if (!m_errand.squad && !m_errand.prop) {
        DestructibleObject* prop = level->GetNearestDestructable();
        const bool done = prop && std::any_of(m_propsDone.begin(), m_propsDone.end(),
                                              [prop](const Ref<DestructibleObject>& p) { return p == prop; });
        // Only what is on screen: a breakable out of view takes on no attackers.
        if (prop && prop->Alive() && !done && prop->IsVisible() &&
            FlatDistance(prop->transform()->position(), leader) < kPropNotice && ahead(prop->transform()->position())) {
            m_errand.prop = Ref<DestructibleObject>(prop);
            m_errand.noticed = now;
        }
    }
    if (!m_errand.squad && !m_errand.prop) return false;

    Vector3 goal;
    float reach;
    if (SquadBase* squad = m_errand.squad.get()) {
        goal = NearestMember(*squad, leader)->transform()->position();
        // Only an armed squad fights at range; anyone else must be met within its melee reach.
        const bool armedSquad = Skin::IsHaveGun(squad->m_baseWeaponType);
        reach = !armedSquad ? kIntoMelee : LeaderHasGun() ? kArmedReach : kIntoGunfight;
    } else {
        goal = m_errand.prop->transform()->position();
        reach = kPropReach;
    }
    const float d = FlatDistance(goal, leader);
    if (m_errand.since >= 0.0f && d > reach + kDrift) {
        m_errand.since = -1.0f;
        m_errand.noticed = now;
    }
    if (m_errand.since < 0.0f && d <= reach) m_errand.since = now;
    const bool standing = m_errand.since >= 0.0f;
    const bool outOfView = standing && m_errand.prop && !m_errand.prop->IsVisible();
    if (outOfView || now - (standing ? m_errand.since : m_errand.noticed) > m_standSeconds) {
        // It will not end, it went out of view, or something keeps the crowd from getting
        // there: walk on past it.
        if (m_errand.squad) m_squadsDone.push_back(m_errand.squad);
        if (m_errand.prop) m_propsDone.push_back(m_errand.prop);
        m_errand = {};
        return false;
    }
    if (standing)
        Release();
    else
        SteerTowards(leader, goal);
    return true;
}

void AutoPlayer::Steer(LevelController* level) {
    GameObject* leader = LevelController::GetFirstFollower();
    if (!leader) {
        Release();
        return;
    }
    if (level->GetLevelIndex() != m_stageSeen) {
        m_stageSeen = level->GetLevelIndex();
        FindSquads();
    }
    const Vector3 from = leader->transform()->position();
    if (Errands(level, from)) return;
    SteerTowards(from, level->GetTargetPos());
}

float AutoPlayer::FinaleSeconds(int crowd) {
    if (Stats::Instance().gloabalLevel() > 1) return kFinaleRopeDown;
    return kFinaleRopeDown + kFinalePerMember * static_cast<float>(std::max(0, crowd - 1)) + kFinaleLastClimbs +
           kFinaleReportAfterFlyOff;
}

void AutoPlayer::SteerTowards(const Vector3& from, const Vector3& toPoint) {
    Vector3 to = toPoint - from;
    to.y = 0.0f;
    if (to.sqrMagnitude() < 1e-6f) return;
    to = to.normalized();
    // The crowd walks the stick's direction turned by the camera's heading, so turn back.
    const CameraController* cam = CameraController::Instance();
    const float a = (cam ? cam->GetCamRotation().eulerAngles().y : 0.0f) * 0.017453292f;
    const Vector2 stick(to.x * std::cos(a) - to.z * std::sin(a), to.x * std::sin(a) + to.z * std::cos(a));
    Press(stick);
}

void AutoPlayer::Press(const Vector2& direction) {
    EventSystem* events = Events();
    if (!events) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (!m_pressed) {
        m_pressAt = Vector2(0.5f * w, 0.35f * h);
        events->PointerDown(m_pressAt);
        m_pressed = true;
    }
    // A fifth of the screen width of drag: well past the stick's dead zone.
    events->PointerMove(m_pressAt + direction * (0.2f * w));
}

void AutoPlayer::Release() {
    if (!m_pressed) return;
    m_pressed = false;
    if (EventSystem* events = Events()) events->PointerUp(events->pointerData().position);
}

void AutoPlayer::NoteStageEnds(const LevelController* level) {
    // A stage has ended once the next one is on, or, for the last, once the final fight is.
    const int ended = level->m_StartFight() ? level->GetLevelParts() : level->GetLevelIndex();
    const int crowd = static_cast<int>(LevelController::GetFolowers().size());
    while (static_cast<int>(m_report.crowdPerStage.size()) < ended) m_report.crowdPerStage.push_back(crowd);
}

void AutoPlayer::CountLosses(LevelController* level) {
    // Members only join at the end or leave, keeping their order, so one walk over both lists
    // finds who left, even in a frame in which others joined.
    const std::vector<Ref<Follower>>& crowd = LevelController::GetFolowers();
    int left = 0;
    size_t next = 0;
    for (const Ref<Follower>& member : m_lastCrowd) {
        if (next < crowd.size() && crowd[next] == member)
            ++next;
        else
            ++left;
    }
    m_lastCrowd.assign(crowd.begin(), crowd.end());
    // Only on the way: the final fight costs members by design.
    if (m_phase != Phase::Play || left == 0) return;
    m_lost += left;
    if (!m_report.lostPerStage.empty()) {
        const size_t stage = std::min(static_cast<size_t>(std::max(0, level->GetLevelIndex())), m_report.lostPerStage.size() - 1);
        m_report.lostPerStage[stage] += left;
    }
}
