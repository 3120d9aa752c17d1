#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

class ContentCheck;
class Image;
class Text;

// The in-game HUD: the score of the attempt, the level's progress bar with one mark per
// stage between the signs of this level and the next, and the skip-level button that
// appears once the level was restarted often enough.
class GameUI : public Behaviour {
public:
    // Canvas units: the bar, the distance of the two signs from its middle, and the row of marks.
    static constexpr float kBarWidth = 400.0f;
    static constexpr float kSignOffset = 200.0f;
    static constexpr float kMarksSpan = 264.0f;

    static void Reflect(ClassBuilder& r);
    static void CheckContent(const GameUI& hud, ContentCheck& check);

    void Start() override;
    void LateInit();

    // Score text; the skip button shows from the "skip_levels_num"-th restart (default 3).
    void UpdateUI(int scores);
    void HideSkipButton();
    bool IsSkipShown() const;
    // Rebuilds the marks and the level numbers for the current level.
    void NewProgressBar();
    // Stages before currentLevel complete, currentLevel in progress, the rest empty;
    // stage 0 rebuilds the bar first.
    void UpdateLevelState(int currentLevel);
    // Now and then a wiggle draws the eye to the skip button.
    void SkipBtnAnim();

    Ref<Text> m_txtScore;
    Ref<GameObject> m_checkPoint;  // mark template (UiCheckPoint)
    Ref<GameObject> m_progressBarRoot;
    Ref<GameObject> m_levelSignCurrent;
    Ref<GameObject> m_levelSignNext;
    Ref<GameObject> m_btnSkip;
    Ref<Text> m_txtCurrentLevel;
    Ref<Text> m_txtNextLevel;
    Ref<Image> m_imgProgressBar;
    std::vector<Ref<GameObject>> m_LevelCheckPoint;  // the marks of the current level
};
