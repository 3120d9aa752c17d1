#include "game/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

namespace {
// The stage must be live (spawned, its press delay over) before the first press.
constexpr float kLevelSettleSeconds = 0.5f;
// The crowd stands still this close to something to smash, for at most this long.
constexpr float kSmashReach = 5.0f;
constexpr float kSmashSeconds = 8.0f;

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::string IntList(const std::vector<int>& values) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + "]";
}

EventSystem* Events() {
    auto* ui = Engine::Current().GetSubsystem<UiSystem>();
    return ui ? &ui->eventSystem() : nullptr;
}
}  // namespace

std::string LevelReport::ToJson() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", gameSeconds);
    std::string json = "{\"level\": " + std::to_string(level) + ", \"template\": \"" + Escaped(levelTemplate) +
                       "\", \"stages\": " + std::to_string(stages) + ", \"stages_passed\": " + std::to_string(stagesPassed) +
                       ", \"outcome\": \"" + Escaped(outcome) + "\", \"crowd\": " + std::to_string(crowd);
    json += ", \"crowd_per_stage\": " + IntList(crowdPerStage) + ", \"coins\": " + std::to_string(coins) +
            ", \"lost_per_stage\": " + IntList(lostPerStage) + ", \"game_seconds\": " + seconds;
    if (!reason.empty()) json += ", \"reason\": \"" + Escaped(reason) + "\"";
    return json + "}";
}

void AutoPlayer::Reflect(ClassBuilder& r) {
    r.Field("m_levelsToPlay", &AutoPlayer::m_levelsToPlay);
    r.Field("m_stuckSeconds", &AutoPlayer::m_stuckSeconds);
    r.Field("m_fightWaitSeconds", &AutoPlayer::m_fightWaitSeconds);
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
        // A new clone is a new level; the reported one may linger for a frame.
        if (!clone || !level || clone == m_finishedClone.get()) return;
        BeginLevel(level);
        return;
    }
    if (!level || clone != m_levelClone.get()) {
        m_phase = Phase::WaitLevel;
        return;
    }
    const float now = Time::time();
    CountLosses(level);
    NoteStageEnds(level);
    if (now - m_levelStart < kLevelSettleSeconds) return;

    if (game->IsGamover()) {
        EndLevel(level, "lost");
        game->Restart(true);
        return;
    }
    const Stats& stats = Stats::Instance();
    if (stats.level() != m_report.level && level->m_levelFinished) {
        // The finale reported the win and the stored level moved on.
        EndLevel(level, "won");
        game->Restart(false);
        return;
    }

    if (m_phase == Phase::Fight || level->m_StartFight()) {
        // The fight steers itself; a player keeps the finger off the screen.
        if (m_phase != Phase::Fight) {
            m_phase = Phase::Fight;
            m_fightStart = now;
            Release();
        }
        if (!level->m_levelFinished && now - m_fightStart >= m_fightWaitSeconds) {
            EndLevel(level, "final_fight");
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
    m_levelStart = m_lastProgress = Time::time();
    m_bestProgress = -1e9f;
    m_standStart = -1.0f;
    m_lost = 0;
    m_lastCrowd = LevelController::GetFolowers();
    m_report = LevelReport{};
    m_report.level = Stats::Instance().level();
    m_report.stages = level->GetLevelParts();
    m_report.lostPerStage.assign(static_cast<size_t>(std::max(m_report.stages, 0)), 0);
    const AssetCointainer* assets = AssetCointainer::Instance();
    const int index = game->GetLevelNum(m_report.level);
    if (assets && index < static_cast<int>(assets->m_levels.size()) && assets->m_levels[static_cast<size_t>(index)])
        m_report.levelTemplate = assets->m_levels[static_cast<size_t>(index)]->name;
}

void AutoPlayer::EndLevel(LevelController* level, const std::string& outcome, const std::string& reason) {
    Release();
    m_report.outcome = outcome;
    m_report.reason = reason;
    m_report.stagesPassed = level->m_StartFight() ? level->GetLevelParts() : level->GetLevelIndex();
    m_report.crowd = static_cast<int>(LevelController::GetFolowers().size());
    m_report.coins = outcome == "won" ? level->GetTotalCoins() : LevelController::m_collectedCoinsTotal + level->m_collectedCoins;
    m_report.gameSeconds = static_cast<double>(Time::time() - m_levelStart);
    m_finishedClone = m_levelClone;
    m_levelClone = nullptr;
    m_phase = Phase::WaitNext;
    ++m_levelsDone;
    if (m_onLevelDone) m_onLevelDone(m_report);
}

void AutoPlayer::Steer(LevelController* level) {
    GameObject* leader = LevelController::GetFirstFollower();
    if (!leader) {
        Release();
        return;
    }
    const float now = Time::time();
    const Vector3 from = leader->transform()->position();

    // Something to smash next to the crowd: stand still and let the crowd break it.
    if (DestructibleObject* prop = level->GetNearestDestructable()) {
        const Vector3 d = prop->transform()->position() - from;
        if (std::sqrt(d.x * d.x + d.z * d.z) < kSmashReach) {
            if (m_standStart < 0.0f) m_standStart = now;
            if (now - m_standStart < kSmashSeconds) {
                Release();
                return;
            }
        } else {
            m_standStart = -1.0f;
        }
    }

    Vector3 to = level->GetTargetPos() - from;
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

void AutoPlayer::CountLosses(const LevelController* level) {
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
    // Only while walking: the final fight costs members by design.
    if (m_phase != Phase::Play || left == 0) return;
    m_lost += left;
    const int stage = level->GetLevelIndex();
    if (stage >= 0 && stage < static_cast<int>(m_report.lostPerStage.size())) m_report.lostPerStage[static_cast<size_t>(stage)] += left;
}
