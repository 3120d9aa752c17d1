#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"

class Follower;
class LevelController;

// How one played level ended, as the run report prints it.
struct LevelReport {
    int level = 0;             // stored level number (from 1)
    std::string levelTemplate; // the template's name
    int stages = 0;
    int stagesPassed = 0;
    std::string outcome;       // "won", "lost", "final_fight" or "stuck"
    int crowd = 0;
    std::vector<int> crowdPerStage;  // the crowd as each passed stage ended (the last: as the final fight began)
    int coins = 0;
    std::vector<int> lostPerStage;  // crowd members lost while walking each stage
    double gameSeconds = 0.0;
    std::string reason;        // why a level got stuck, empty otherwise

    std::string ToJson() const;  // one line, no newline
};

// The bot behind --autoplay: plays the way a player does, with pointer presses, drags and
// releases on the touch stick through the UI event system. It steers the leader toward the
// current stage's target, stands still while the crowd smashes something, leaves a final
// fight that cannot be won through the skip flow, and reports every level it played.
class AutoPlayer : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Update() override;

    int m_levelsToPlay = 0;  // 0: keep playing
    float m_stuckSeconds = 120.0f;   // no progress for this long ends a level as stuck
    float m_fightWaitSeconds = 5.0f; // how long a started final fight may take to be won
    std::function<void(const LevelReport&)> m_onLevelDone;

    bool Finished() const { return m_levelsToPlay > 0 && m_levelsDone >= m_levelsToPlay; }
    int LevelsDone() const { return m_levelsDone; }
    // Crowd members that left the crowd while the current (or last) level was walked.
    int MembersLost() const { return m_lost; }

private:
    enum class Phase { WaitLevel, Play, Fight, WaitNext };

    void BeginLevel(LevelController* level);
    void EndLevel(LevelController* level, const std::string& outcome, const std::string& reason = {});
    void Steer(LevelController* level);
    void Press(const Vector2& direction);
    void Release();
    void CountLosses(const LevelController* level);
    void NoteStageEnds(const LevelController* level);

    Phase m_phase = Phase::WaitLevel;
    Ref<GameObject> m_levelClone;     // the clone being played
    Ref<GameObject> m_finishedClone;  // the clone just reported, until the next one shows
    bool m_pressed = false;
    Vector2 m_pressAt;
    LevelReport m_report;
    float m_levelStart = 0.0f;
    float m_lastProgress = 0.0f;
    float m_bestProgress = -1e9f;
    float m_fightStart = 0.0f;
    float m_standStart = -1.0f;
    int m_levelsDone = 0;
    int m_lost = 0;
    std::vector<Ref<Follower>> m_lastCrowd;  // the crowd at the last look, in joining order
};
