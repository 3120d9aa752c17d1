/*
 * Fills one level report by hand and compares its JSON text with an exact string, then turns the
 * same report into a stuck one and looks for the pieces that change.
 */
#include <gtest/gtest.h>

#include "game/LevelReport.h"

namespace {

TEST(LevelReportTest, OneJsonLineWithEveryFieldAndTheReasonOnlyWhenStuck) {
    LevelReport r;
    r.level = 4;
    // The quote inside the template name makes the test cover escaping: it must come out as a
    // backslash and a quote.
    r.levelTemplate = "level\"4";
    r.tryNumber = 2;
    r.stages = 3;
    r.stagesPassed = 2;
    r.outcome = "lost";
    r.crowd = 0;
    r.crowdPerStage = {6, 9};
    r.coins = 3;
    // Seconds are written with two decimals, so 12.345 is expected as 12.35.
    r.gameSeconds = 12.345;
    r.gunmen = 5;
    r.crowdAtFight = 0;
    r.lostPerStage = {2, 0, 7};
    r.squadsBeaten = 1;
    r.objectsSmashed = 4;
    r.finaleSeconds = 4.25;
    r.continued = true;
    r.interstitials = 1;
    r.rewardedAdverts = 2;
    // No reason has been set yet, so the exact match also proves that the key is left out.
    EXPECT_EQ(r.ToJson(),
              "{\"level\": 4, \"template\": \"level\\\"4\", \"try\": 2, \"stages\": 3, \"stages_passed\": 2, "
              "\"outcome\": \"lost\", \"crowd\": 0, \"crowd_per_stage\": [6, 9], \"coins\": 3, \"game_seconds\": 12.35, "
              "\"gunmen\": 5, \"crowd_at_fight\": 0, \"lost_per_stage\": [2, 0, 7], \"squads_beaten\": 1, \"objects_smashed\": 4, "
              "\"finale_seconds\": 4.25, \"continued\": true, \"adverts\": {\"interstitial\": 1, \"rewarded\": 2}}");
    r.outcome = "stuck";
    r.reason = "wall\nahead";
    r.lostPerStage.clear();
    r.crowdPerStage.clear();
    EXPECT_NE(r.ToJson().find("\"lost_per_stage\": [], "), std::string::npos) << r.ToJson();
    EXPECT_NE(r.ToJson().find("\"crowd_per_stage\": [], "), std::string::npos) << r.ToJson();
    EXPECT_NE(r.ToJson().find(", \"reason\": \"wall\\u000aahead\"}"), std::string::npos) << r.ToJson();
}

}  // namespace
