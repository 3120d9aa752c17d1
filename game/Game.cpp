/*
 * Keeps one level clone under the game object and turns what happens in it into stored progress,
 * analytics events, windows and sounds. Restart, skip, skin rebuild and continue each run a
 * coroutine that drops the clone and loads the template for the level number in Stats; they differ
 * in what they reset. A won or skipped level goes through AdvanceLevel first, so the next load
 * picks up the new number. Touches come in through onClick, which m_gameOver closes until a
 * restart or a continue opens it again.
 */
#include "game/Game.h"

#include "crowd/JoysctikHandler.h"
#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "level/LevelPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Mathf.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "progress/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/MetricsReporter.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "ui/UIProc.h"

Ref<Game> Game::_instance;

namespace {
// Presses in the first quarter second come from the launch itself, not from the player.
constexpr float kFirstPressSeconds = 0.25f;

const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

Game::Game() { _instance = Ref<Game>(this); }

// The strings are separate from the C++ names: renaming a member leaves its registered name as it
// was.
void Game::Reflect(ClassBuilder& r) {
    r.Field("m_ui", &Game::m_ui);
    r.Field("m_TrajectoryOnStarted", &Game::m_TrajectoryOnStarted);
    r.Field("m_coinPerLevel", &Game::m_coinPerLevel);
    r.Field("m_coinPerCollect", &Game::m_coinPerCollect);
    r.Method("onGameOver", &Game::onGameOver);
    r.Method("onFinish", &Game::onFinish);
    r.Method("onSkip", &Game::onSkip);
    r.Method("UpdateScene", &Game::UpdateScene);
    r.Method("Continue", &Game::Continue);
}

Game* Game::Instance() { return _instance.get(); }

void Game::Start() {
    Time::SetTargetFrameRate(60);
    ADs::AdShown().Subscribe(this, [this](bool rewarded) { AdShown(rewarded); });
    ADs::AdHidden().Subscribe(this, [this](bool rewarded) { AdHidden(rewarded); });
    // The first load passes false, so it adds nothing to the restart count, though it sends the
    // start events and clears the score as a restart does.
    StartCoroutine(LevelRestart(false));
    // Multi-touch needs no switch: the engine tracks a single pointer.
}

void Game::Restart(bool isRestart) { StartCoroutine(LevelRestart(isRestart)); }

Coroutine Game::LevelRestart(bool isRestart) {
    Tweens::Clear();
    DeleteLevel();
    Stats& stats = Stats::Instance();
    Analytics::SendEvent("LEVEL_START", "level", stats.level());
    MetricsReporter::SendEvent("level_start", "level", stats.level());
    LoadLevel(stats.level());
    m_gameOver = false;
    m_started = false;
    // onClick drops a release that comes after the level is lost, so without this a finger lifted
    // then would still count as pressed in the new level.
    m_isPressed = false;
    if (m_levelController) m_levelController->ResetLevelData();
    stats.SetScores(0);
    // The first load and a skip pass false and leave the count alone; for a skip AdvanceLevel has
    // already set it to 0.
    if (isRestart) stats.SetRestarts(stats.restarts() + 1);
    co_await NextFrame();
}

void Game::UpdateScene() { StartCoroutine(LevelUpdateScene()); }

// Unlike LevelRestart this sends no events and leaves the score, the restart count, m_started and
// m_gameOver as they were; just the clone and its level data are fresh.
Coroutine Game::LevelUpdateScene() {
    DeleteLevel();
    LoadLevel(Stats::Instance().level());
    if (m_levelController) m_levelController->ResetLevelData();
    co_await NextFrame();
}

void Game::Continue() { StartCoroutine(LevelContinue()); }

Coroutine Game::LevelContinue() {
    // Read before DeleteLevel, since the stage index lives in the lost clone's controller. A level
    // lost in its third stage gives 2, and the fresh clone continues from 2.
    const int index = m_levelController ? m_levelController->GetLevelIndex() : 0;
    DeleteLevel();
    co_await WaitForSeconds(0.0f);
    LoadLevel(Stats::Instance().level());
    // No ResetLevelData: the crowd size, rail distance and weapon saved by the lost clone
    // are what the fresh clone resumes with.
    if (m_levelController) m_levelController->Continue(index);
    m_isPressed = false;
    // Cleared once the new clone is in place, so after a loss onClick goes on ignoring presses
    // through the wait above.
    m_gameOver = false;
    co_await NextFrame();
}

void Game::onClick(bool pressed) {
    // Releases are dropped here as well as presses, which leaves m_isPressed at its last value.
    // The comparison is strict: a press at 0.20 s is ignored, one at 0.25 s counts.
    if (m_gameOver || Time::time() < kFirstPressSeconds) return;
    if (pressed) {
        UIProc* ui = m_ui ? m_ui.get() : UIProc::Instance();
        if (ui) ui->ShowMainMenu(false);
        if (m_levelController) m_levelController->Shot();
        m_started = true;
    }
    m_isPressed = pressed;
}

void Game::onGameOver() {
    const int index = m_levelController ? m_levelController->GetLevelIndex() : 0;
    if (m_levelController) m_levelController->DisableHB();
    Stats& stats = Stats::Instance();
    UIProc* ui = m_ui ? m_ui.get() : UIProc::Instance();
    // A continue resumes a stage from the checkpoint of the one before, so the first stage has none.
    if (ui) ui->ShowGameOver(index != 0, stats.scores());
    stats.SetBestScores(stats.scores());
    SoundsMan::Play("4pok", 0.0f);
    // onCrash sends the fail events and sets m_gameOver; without this call the lost level would go
    // on taking presses.
    onCrash();
}

void Game::onCrash() {
    Stats& stats = Stats::Instance();
    const int index = m_levelController ? m_levelController->GetLevelIndex() : 0;
    // The index counts from 0 and the reported stage from 1. With gloabalLevel at 12 and index 2,
    // the event carries stage 3 and global 15.
    Analytics::SendEvent("LEVEL_FAIL", "level", stats.level(), "stage", index + 1, "global",
                         Mathf::SaturatingAdd(stats.gloabalLevel(), index + 1));
    MetricsReporter::SendEvent("level_finish", "level", stats.level(), "result", "lose");
    m_gameOver = true;
}

void Game::onStageCompl() {
    Stats& stats = Stats::Instance();
    const int index = m_levelController ? m_levelController->GetLevelIndex() : 0;
    Analytics::SendEvent("STAGE_COMPL", "level", stats.level(), "stage", index + 1, "global",
                         Mathf::SaturatingAdd(stats.gloabalLevel(), index + 1), "followers",
                         LevelController::GetFollowersAmount());
}

void Game::onFinish() {
    Stats& stats = Stats::Instance();
    Analytics::SendEvent("LEVEL_COMPL", "level", stats.level());
    MetricsReporter::SendEvent("level_finish", "level", stats.level(), "result", "win");
    // Comes after the events, which carry the level just won, and before ShowWin, which gets the
    // one after it: winning level 4 reports 4 and passes 5 to the window.
    AdvanceLevel();
    UIProc* ui = m_ui ? m_ui.get() : UIProc::Instance();
    if (ui) ui->ShowWin(stats.level(), m_levelController ? m_levelController->GetTotalCoins() : m_coinPerLevel);
    SoundsMan::Play("4pok", 0.0f);
}

void Game::onSkip() {
    Stats& stats = Stats::Instance();
    const int index = m_levelController ? m_levelController->GetLevelIndex() : 0;
    Analytics::SendEvent("LEVEL_SKIP", "level", stats.level(), "stage", index + 1);
    // Has to precede the restart, which reads the level number from Stats and deletes the clone
    // whose stages are counted here.
    AdvanceLevel();
    StartCoroutine(LevelRestart(false));
}

// A won or skipped level: the next one, restarts from 0, and its stages counted. The stored
// counters stop at the top of the int range rather than wrap.
void Game::AdvanceLevel() {
    Stats& stats = Stats::Instance();
    // Asked of the clone still loaded, the level being left. Leaving level 4 with five stages and
    // gloabalLevel at 12 stores level 5 and 17; with no controller the stage total stays as it is.
    const int parts = m_levelController ? m_levelController->GetLevelParts() : 0;
    stats.SetLevel(Mathf::SaturatingAdd(stats.level(), 1));
    stats.SetRestarts(0);
    stats.SetGloabalLevel(Mathf::SaturatingAdd(stats.gloabalLevel(), parts));
}

// The flag changes just the debug text: rewarded and other adverts mute vibration and sound
// effects alike.
void Game::AdShown(bool rewarded) {
    UIProc* ui = m_ui ? m_ui.get() : UIProc::Instance();
    if (ui) ui->DebugOut(std::string("AD SHOWN: ") + BoolText(rewarded));
    Vibro::Mute(true);
    SoundsMan::MuteSFX(true);
}

void Game::AdHidden(bool rewarded) {
    UIProc* ui = m_ui ? m_ui.get() : UIProc::Instance();
    if (ui) ui->DebugOut(std::string("AD HIDDEN: ") + BoolText(rewarded));
    // Back to what the player chose, not to what was on before the advert.
    const Stats& stats = Stats::Instance();
    Vibro::Mute(stats.muteVibro());
    SoundsMan::MuteSFX(stats.muteSFX());
}

// These are static members, so they outlive the scene's objects and would carry over into the next
// scene. Another static that must not carry over needs its own line here. Note that the last
// amount goes back to 1 while the follower list is emptied.
void Game::ResetClassState() {
    LevelController::m_followers.clear();
    LevelController::m_lerpTimeSaved = 0.0f;
    LevelController::m_collectedCoinsTotal = 0;
    LevelController::m_levelTimer = 0.0f;
    LevelController::m_lastFollowersAmount = 1;
    LevelController::m_weaponType = Skin::WeaponType::hand;
    LevelController::SInitFight = false;
    JoysctikHandler::Reset();
}

// With 10 templates, level 1 gives index 0, level 10 gives 9, level 11 starts over at 0, and level
// 0 gives 9. The subtraction is done in long long so that the lowest int cannot overflow.
int Game::GetLevelNum(int level) const {
    const AssetCointainer* assets = AssetCointainer::Instance();
    const int count = assets ? static_cast<int>(assets->m_levels.size()) : 0;
    // Wrapped the floor way, so even a level below 1 names a template.
    return Mathf::WrapIndex(static_cast<long long>(level) - 1, count);
}

void Game::LoadLevel(int num) {
    DeleteLevel();
    // Content that validates never gets here without a level; anything else would leave the
    // game waiting for a level for ever, so it ends the run with the reason.
    auto cannotStart = [num](const std::string& why) {
        Engine::Current().QuitWithError("level " + std::to_string(num) + " cannot start: " + why);
    };
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets || assets->m_levels.empty()) {
        cannotStart("the asset registry has no level templates");
        return;
    }
    const GameObject* level = assets->m_levels[static_cast<size_t>(GetLevelNum(num))].get();
    if (!level) {
        cannotStart("level template " + std::to_string(GetLevelNum(num)) + " is missing");
        return;
    }
    // Checked on the template, before anything is cloned, so a template without stages never
    // becomes the current level.
    const LevelController* controller = level->GetComponent<LevelController>();
    if (!controller || controller->GetLevelParts() == 0) {
        cannotStart("'" + level->name + "' is not a level template with stages");
        return;
    }
    // The clone hangs under this object's transform. m_level and m_levelController are set
    // together so that both refer to the same clone.
    GameObject* clone = Object::Instantiate(level, Vector3::zero, Quaternion::identity, transform());
    m_level = Ref<GameObject>(clone);
    m_levelController = Ref<LevelController>(clone ? clone->GetComponent<LevelController>() : nullptr);
}

// Does nothing while no level is held, as on the first load. LoadLevel calls it too, so a direct
// load does not put a second clone beside the first.
void Game::DeleteLevel() {
    if (m_level) Object::Destroy(m_level.get());
}

int Game::GetCompletedFactor() const {
    if (!m_levelController || m_levelController->GetLevelParts() == 0) return 0;
    // Divided as floats, because an integer division would give 0 for every unfinished level. One
    // stage passed out of three gives 33, two give 66.
    const float done = static_cast<float>(m_levelController->GetLevelIndex()) /
                       static_cast<float>(m_levelController->GetLevelParts());
    return static_cast<int>(100.0f * done);
}

// The skin goes to the current stage's part alone; an index outside the list or an empty slot is
// ignored.
void Game::SetCarSkin(int skinNum) {
    if (!m_levelController) return;
    const int index = m_levelController->GetLevelIndex();
    const auto& parts = m_levelController->m_levelParts;
    if (index >= 0 && index < static_cast<int>(parts.size()) && parts[static_cast<size_t>(index)])
        parts[static_cast<size_t>(index)]->SetSkin(skinNum);
}
