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
}  // namespace

std::string LevelReport::ToJson() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", gameSeconds);
    std::string lost = "[";
    for (size_t i = 0; i < lostPerStage.size(); ++i) lost += (i ? ", " : "") + std::to_string(lostPerStage[i]);
    lost += "]";
    std::string json = "{\"level\": " + std::to_string(level) + ", \"template\": \"" + Escaped(levelTemplate) + "\"" +
                       Field("try", tryNumber) + Field("stages", stages) + Field("stages_passed", stagesPassed) +
                       ", \"outcome\": \"" + Escaped(outcome) + "\"" + Field("crowd", crowd) + Field("coins", coins) +
                       ", \"game_seconds\": " + seconds + Field("gunmen", gunmen) + Field("crowd_at_fight", crowdAtFight) +
                       ", \"lost_per_stage\": " + lost + Field("squads_beaten", squadsBeaten) +
                       Field("objects_smashed", objectsSmashed);
    if (!reason.empty()) json += ", \"reason\": \"" + Escaped(reason) + "\"";
    return json + "}";
}
