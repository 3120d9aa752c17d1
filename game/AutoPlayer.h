#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/LevelReport.h"
#include "game/ScreenPilot.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

class DestructibleObject;
class Follower;
class LevelController;
class SquadBase;

// The bot behind --autoplay: plays the way a player does, with pointer presses, drags and
// releases on the touch stick and on the screens' buttons through the UI event system. It
// starts play from the main menu; it steers the leader toward the current stage's target;
// near an enemy squad, or a prop on screen to smash, it walks up to it (a squad first) and
// lets go of the stick until the fight or the smashing is over; in the final fight it keeps
// the finger off the screen, and a won fight is won once the helicopter has reported it. On
// the win window it takes the coins (every third win the rewarded doubled coins) and goes
// on; a lost crowd is brought back once through a rewarded advert where the game-over window
// offers it, else the level is restarted; the skip button, shown from the third restart, is
// pressed; before every third level it picks a skin within reach in the shop. Adverts are
// watched to their end and closed. Every try ends in one report.
class AutoPlayer : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    void Update() override;

    int m_levelsToPlay = 0;            // 0: keep playing
    float m_stuckSeconds = 120.0f;     // no progress for this long ends a level as stuck
    float m_fightWaitSeconds = 90.0f;  // how long a started final fight may take to be decided
    float m_standSeconds = 30.0f;      // the longest the bot stands for (or walks up to) one squad or prop
    float m_finaleWaitSeconds = 5.0f;  // past the helicopter's own time for the crowd it lifts
    std::function<void(const LevelReport&)> m_onLevelDone;

    bool Finished() const { return m_levelsToPlay > 0 && m_levelsDone >= m_levelsToPlay; }
    int LevelsDone() const { return m_levelsDone; }
    // Crowd members that left the crowd while the current (or last) try was walked.
    int MembersLost() const { return m_lost; }

private:
    enum class Phase { WaitLevel, Play, Fight, WaitNext };
    // What the bot is busy with on the way.
    struct Errand {
        Ref<SquadBase> squad;
        Ref<DestructibleObject> prop;
        float noticed = 0.0f;  // game time it was taken on (or walked up to again)
        float since = -1.0f;   // game time it started standing, -1 while still walking up
    };

    void BeginLevel(LevelController* level);
    void EndLevel(LevelController* level, const std::string& outcome, const std::string& reason = {});
    void Steer(LevelController* level);
    // True while the bot deals with a squad or a prop (it walks up to it or stands).
    bool Errands(LevelController* level, const Vector3& leader);
    // Game seconds from the won fight until the helicopter should report the win.
    static float FinaleSeconds(int crowd);
    void SteerTowards(const Vector3& from, const Vector3& to);
    void Press(const Vector2& direction);
    void Release();
    void CountLosses(LevelController* level);
    void NoteStageEnds(const LevelController* level);
    void FindSquads();
    // The screens' buttons, by the pilot, for what the bot wants of them now.
    void Screens();
    static bool SkipOffered();

    Phase m_phase = Phase::WaitLevel;
    Ref<GameObject> m_levelClone;     // the clone being played
    Ref<GameObject> m_finishedClone;  // the clone just reported, until the next one shows
    bool m_pressed = false;
    Vector2 m_pressAt;
    LevelReport m_report;
    float m_levelStart = 0.0f;  // this copy of the level came (a continue brings another)
    float m_tryStart = 0.0f;
    float m_lastProgress = 0.0f;
    float m_bestProgress = -1e9f;
    float m_fightStart = 0.0f;
    float m_finaleStart = -1.0f;  // game time the fight was won, -1 before
    float m_finaleDue = 0.0f;
    int m_levelsDone = 0;
    int m_lost = 0;
    std::vector<Ref<Follower>> m_lastCrowd;  // the crowd at the last look, in joining order
    ScreenPilot m_pilot;
    bool m_continued = false;   // this try was continued once already
    bool m_continuing = false;  // a continue was pressed and its level copy has not come yet
    float m_continueAt = 0.0f;
    bool m_wantShop = false;
    int m_shopLevel = -1;       // m_levelsDone when the shop was last visited
    int m_wins = 0;
    int m_interstitialsShown = 0;  // since the last report
    int m_rewardedShown = 0;
    int m_try = 1;
    int m_tryLevel = 0;  // the stored level the tries count for
    int m_stageSeen = -1;
    std::vector<Ref<SquadBase>> m_squads;
    std::vector<Ref<SquadBase>> m_squadsDone;                // given up on: walked past
    std::vector<Ref<DestructibleObject>> m_propsDone;
    Errand m_errand;
};
