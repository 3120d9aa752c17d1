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
    std::string outcome;  // "won", "lost", "final_fight" (not decided in time) or "stuck"
    int crowd = 0;
    int coins = 0;
    double gameSeconds = 0.0;
    int gunmen = 0;        // living gunmen of the gang when the final fight began
    int crowdAtFight = 0;  // crowd members when the final fight began
    std::vector<int> lostPerStage;  // crowd members lost on the way, stage by stage
    int squadsBeaten = 0;
    int objectsSmashed = 0;
    std::string reason;  // why a level got stuck, empty otherwise

    std::string ToJson() const;  // one line, no newline
};
