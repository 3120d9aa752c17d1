/*
 * Builds the run report's JSON object for one try of a level, as a single line. ToJson writes the
 * opening brace and the first member itself. The helpers then append members that start with their
 * own comma, so they can only follow an earlier member. Texts from the report pass through
 * Escaped, while keys are plain literals and go in as they are.
 */
#include "game/LevelReport.h"

#include <cstdio>

namespace {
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

std::string Field(const char* key, int value) { return std::string(", \"") + key + "\": " + std::to_string(value); }

std::string IntList(const char* key, const std::vector<int>& values) {
    std::string out = std::string(", \"") + key + "\": [";
    // The separator goes before each entry except the first, so 3 and 5 give [3, 5] and an empty
    // list gives [].
    for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + std::to_string(values[i]);
    return out + "]";
}

std::string Seconds(const char* key, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(", \"") + key + "\": " + text;
}
}  // namespace

std::string LevelReport::ToJson() const {
    std::string json = "{\"level\": " + std::to_string(level) + ", \"template\": \"" + Escaped(levelTemplate) + "\"" +
                       Field("try", tryNumber) + Field("stages", stages) + Field("stages_passed", stagesPassed) +
                       ", \"outcome\": \"" + Escaped(outcome) + "\"" + Field("crowd", crowd) +
                       IntList("crowd_per_stage", crowdPerStage) + Field("coins", coins) +
                       Seconds("game_seconds", gameSeconds) + Field("gunmen", gunmen) + Field("crowd_at_fight", crowdAtFight) +
                       IntList("lost_per_stage", lostPerStage) + Field("squads_beaten", squadsBeaten) +
                       Field("objects_smashed", objectsSmashed) + Seconds("finale_seconds", finaleSeconds) +
                       ", \"continued\": " + (continued ? "true" : "false") + ", \"adverts\": {\"interstitial\": " +
                       std::to_string(interstitials) + ", \"rewarded\": " + std::to_string(rewardedAdverts) + "}";
    // The adverts object has closed itself by now, so this still lands in the outer object.
    if (!reason.empty()) json += ", \"reason\": \"" + Escaped(reason) + "\"";
    return json + "}";
}
