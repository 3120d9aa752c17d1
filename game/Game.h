#pragma once
#include "platform/core/Behaviour.h"

class LevelController;
class UIProc;

// The game controller: owns the one level clone, loads, restarts, rebuilds, continues and
// skips levels, and turns the level's reports into progress, analytics, windows and
// sounds. The last one constructed is the instance.
class Game : public Behaviour {
public:
    Game();
    static void Reflect(ClassBuilder& r);
    static Game* Instance();  // null when none is alive

    void Start() override;

    bool Started() const { return m_started; }
    void Restart(bool isRestart);            // starts LevelRestart
    Coroutine LevelRestart(bool isRestart);  // fresh level for the stored level number
    void UpdateScene();                      // rebuilds the level after a skin change
    void Continue();                         // resumes the lost stage in a fresh clone

    void onClick(bool pressed);  // the scene's touch binding
    void onGameOver();
    void onCrash();
    void onStageCompl();
    void onFinish();
    void onSkip();

    void AdShown(bool rewarded);
    void AdHidden(bool rewarded);

    int GetLevelNum(int level) const;  // template index for a stored level number (from 1); never negative
    void LoadLevel(int num);
    void DeleteLevel();

    int GetCoinsPerLevel() const { return m_coinPerLevel; }
    int GetCoinsPerCollect() const { return m_coinPerCollect; }
    int GetCompletedFactor() const;  // percent of the stages passed, truncated
    bool IsGamover() const { return m_gameOver; }
    void SetCarSkin(int skinNum);

    // The class-level state of the game's components back to a fresh start's: a new scene
    // (restart, clear save) begins with no crowd, no saved stage and the stick let go.
    static void ResetClassState();

    Ref<UIProc> m_ui;
    Ref<LevelController> m_levelController;  // controller of the current clone
    Ref<GameObject> m_level;                 // the current clone
    bool m_isPressed = false;
    bool m_TrajectoryOnStarted = false;
    bool m_gameOver = false;
    bool m_started = false;
    int m_coinPerLevel = 20;
    int m_coinPerCollect = 1;

private:
    Coroutine LevelUpdateScene();
    Coroutine LevelContinue();
    void AdvanceLevel();

    static Ref<Game> _instance;
};
