/*
 * Keeps the HUD in step with the game: score, level numbers, stage marks and the skip button.
 * Start delays LateInit, which fills everything in and starts the repeating skip animation.
 * NewProgressBar clones m_checkPoint once per level part into m_LevelCheckPoint, and
 * UpdateLevelState sets the state of those marks by their index, so the list must stay in stage
 * order. Within this class only UpdateUI turns the skip button on, going by the restart count in
 * Stats.
 */
#include "ui/GameUI.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "effects/EffectProc.h"
#include "effects/FxRotateZ.h"
#include "game/Game.h"
#include "level/LevelController.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/Stats.h"
#include "ui/RequiredField.h"
#include "ui/UiCheckPoint.h"

namespace {
constexpr float kLateInitSeconds = 0.1f;
constexpr float kSkipAnimSeconds = 8.0f;

// UI objects are placed by their RectTransform (anchored at the parent's middle in the HUD).
float LocalY(const GameObject* go) {
    if (!go) return 0.0f;
    if (auto* rect = go->GetComponent<RectTransform>()) return rect->anchoredPosition().y;
    return go->transform()->localPosition().y;
}

void PlaceLocal(GameObject* go, float x, float y) {
    if (!go) return;
    if (auto* rect = go->GetComponent<RectTransform>())
        rect->SetAnchoredPosition(Vector2(x, y));
    else
        go->transform()->SetLocalPosition(Vector3(x, y, go->transform()->localPosition().z));
}
}  // namespace

void GameUI::Reflect(ClassBuilder& r) {
    r.Field("m_txtScore", &GameUI::m_txtScore);
    r.Field("m_checkPoint", &GameUI::m_checkPoint);
    r.Field("m_progressBarRoot", &GameUI::m_progressBarRoot);
    r.Field("m_levelSignCurrent", &GameUI::m_levelSignCurrent);
    r.Field("m_levelSignNext", &GameUI::m_levelSignNext);
    r.Field("m_btnSkip", &GameUI::m_btnSkip);
    r.Field("m_txtCurrentLevel", &GameUI::m_txtCurrentLevel);
    r.Field("m_txtNextLevel", &GameUI::m_txtNextLevel);
    r.Field("m_imgProgressBar", &GameUI::m_imgProgressBar);
    r.Method("LateInit", &GameUI::LateInit);
    r.Method("SkipBtnAnim", &GameUI::SkipBtnAnim);
    r.Method("HideSkipButton", &GameUI::HideSkipButton);
    r.Check(&GameUI::CheckContent);
}

void GameUI::CheckContent(const GameUI& hud, ContentCheck& check) {
    RequireField(check, "m_progressBarRoot", hud.m_progressBarRoot, "the stage marks are made under it");
    RequireField(check, "m_btnSkip", hud.m_btnSkip, "the skip offer is shown on it");
    if (!hud.m_checkPoint || !hud.m_checkPoint->GetComponent<UiCheckPoint>())
        check.Fail("m_checkPoint", "needs a stage mark with a UiCheckPoint to clone");
}

void GameUI::Start() { Invoke("LateInit", kLateInitSeconds); }

void GameUI::LateInit() {
    UpdateUI(Stats::Instance().scores());
    NewProgressBar();
    UpdateLevelState(0);
    InvokeRepeating("SkipBtnAnim", kSkipAnimSeconds, kSkipAnimSeconds);
}

void GameUI::UpdateUI(int scores) {
    if (m_txtScore) m_txtScore->SetText(std::to_string(scores));
    const Stats& stats = Stats::Instance();
    // With the default of 3, two restarts leave the button hidden and the third shows it. A remote
    // value of 0 shows it from the start.
    if (m_btnSkip)
        m_btnSkip->SetActive(stats.restarts() >= stats.GetRemoteInt("skip_levels_num", 3, 0, std::numeric_limits<int>::max()));
}

void GameUI::HideSkipButton() {
    if (m_btnSkip) m_btnSkip->SetActive(false);
}

bool GameUI::IsSkipShown() const { return m_btnSkip && m_btnSkip->activeInHierarchy(); }

void GameUI::NewProgressBar() {
    const Game* game = Game::Instance();
    const LevelController* level = game ? game->m_levelController.get() : nullptr;
    const int n = level ? level->GetLevelParts() : 0;
    // Read before anything moves: both signs and the marks are lined up on the height of the
    // current level's sign.
    const float y = LocalY(m_levelSignCurrent.get());

    for (const Ref<GameObject>& mark : m_LevelCheckPoint)
        if (mark) Object::Destroy(mark.get());
    // UpdateLevelState goes by list position, so destroyed marks have to leave the list as well.
    m_LevelCheckPoint.clear();

    const int stored = Stats::Instance().level();
    if (m_txtCurrentLevel) m_txtCurrentLevel->SetText(std::to_string(stored));
    if (m_txtNextLevel) m_txtNextLevel->SetText(std::to_string(Mathf::SaturatingAdd(stored, 1)));
    PlaceLocal(m_levelSignCurrent.get(), -kSignOffset, y);
    PlaceLocal(m_levelSignNext.get(), kSignOffset, y);
    if (m_imgProgressBar)
        if (RectTransform* bar = m_imgProgressBar->rectTransform())
            bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, kBarWidth);

    if (m_checkPoint && m_progressBarRoot) {
        // With no level or no parts the loop is skipped, so the division by n is not reached with
        // zero.
        for (int i = 0; i < n; ++i) {
            GameObject* mark = Object::Instantiate(m_checkPoint.get(), m_progressBarRoot->transform());
            // From the second build on, the template is inactive and its clones start that way
            // too.
            mark->SetActive(true);
            const float step = kMarksSpan / static_cast<float>(n);
            // Centres the row on 0. Four stages give a step of 264 / 4 = 66 and marks at -99, -33,
            // 33 and 99; a single mark stands at 0.
            PlaceLocal(mark, step * (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f), y);
            mark->transform()->SetLocalRotation(Quaternion::identity);
            // Many stages shrink the marks so that neighbours never touch.
            const auto* rect = mark->GetComponent<RectTransform>();
            const float width = rect ? rect->rect().width : 0.0f;
            // A mark may take up 80% of its step. At step 66 and width 80 the scale is 52.8 / 80 =
            // 0.66; at step 132 it stays 1. A mark without a width also keeps 1.
            const float fit = width > 0.0f ? std::min(1.0f, 0.8f * step / width) : 1.0f;
            const Vector3 scale = mark->transform()->localScale();
            mark->transform()->SetLocalScale(Vector3(fit, fit, scale.z));
            m_LevelCheckPoint.emplace_back(mark);
        }
    }
    if (m_checkPoint) m_checkPoint->SetActive(false);
}

void GameUI::UpdateLevelState(int currentLevel) {
    if (currentLevel == 0) NewProgressBar();
    for (size_t i = 0; i < m_LevelCheckPoint.size(); ++i) {
        GameObject* mark = m_LevelCheckPoint[i].get();
        auto* point = mark ? mark->GetComponent<UiCheckPoint>() : nullptr;
        if (!point) continue;
        const int index = static_cast<int>(i);
        // With currentLevel 2 and four marks, 0 and 1 are complete, 2 is in progress and 3 is
        // empty. A currentLevel past the last index completes all the marks.
        if (index < currentLevel)
            point->SetCompete();
        else if (index == currentLevel)
            point->SetInProgress();
        else
            point->SetEmpty();
    }
}

void GameUI::SkipBtnAnim() {
    if (!m_btnSkip || !m_btnSkip->activeInHierarchy()) return;
    // Roughly four calls in five get past this line, so the wiggle doesn't keep a strict rhythm.
    if (Random::Range(0, 100) >= 80) return;
    EffectProc* proc = EffectProc::GetProc(m_btnSkip.get());
    if (!proc || proc->HasEffects()) return;
    // The swings join up, 0 to 15 to -8 to 0, so the button ends upright.
    proc->AddEffect(std::make_unique<FxRotateZ>(0.0f, 15.0f, true, 0.13f, false));
    proc->AddEffect(std::make_unique<FxRotateZ>(15.0f, -8.0f, true, 0.12f, false));
    proc->AddEffect(std::make_unique<FxRotateZ>(-8.0f, 0.0f, true, 0.1f, false));
}
