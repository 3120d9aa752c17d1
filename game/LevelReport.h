#pragma once
#include <string>
#include <vector>

// How one try of a level ended, as the bot's run report prints it.
struct LevelReport {
    int level = 0;              // stored level number (from 1)
    std::string levelTemplate;  // the template's name
    int tryNumber = 1;          // 1..3: a lost level is played again, at most three times in all
    int stages = 0;
    int stagesPassed = 0;
    // "won", "lost", "final_fight" (not decided in time), "finale" (the helicopter never
    // reported the win) or "stuck"
    std::string outcome;
    int crowd = 0;
    std::vector<int> crowdPerStage;  // the crowd as each passed stage ended (the last: as the final fight began)
    int coins = 0;
    double gameSeconds = 0.0;
    int gunmen = 0;        // living gunmen of the gang when the final fight began
    int crowdAtFight = 0;  // crowd members when the final fight began
    std::vector<int> lostPerStage;  // crowd members lost on the way, stage by stage
    int squadsBeaten = 0;
    int objectsSmashed = 0;
    double finaleSeconds = 0.0;  // from the won fight to the helicopter's report of the win
    bool continued = false;      // the lost crowd was brought back once through a rewarded advert
    // Adverts shown since the previous report (the result windows' adverts count in the next).
    int interstitials = 0;
    int rewardedAdverts = 0;
    std::string reason;  // why a level got stuck, empty otherwise

    std::string ToJson() const;  // one line, no newline
};
