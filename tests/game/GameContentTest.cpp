/*
 * Runs content validation against deliberately broken copies of the shipped game content. Each
 * case copies the content into a temporary folder, checks that the copy validates, edits one JSON
 * file through a case-specific function, writes it back and validates again. The test passes when
 * one exact line appears in the second report, so wording, object path and punctuation of a
 * validation message are all pinned here. The small lookup helpers return references into the
 * parsed document, which is how an edit reaches the text that gets written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The object named `name` among the children (or the scene objects) of `list`.
Json& Named(Json& list, const std::string& name) {
    // Compares with an empty default, so an object without a name is skipped and does not stop the
    // search. The first match wins when two siblings share a name.
    for (Json& o : list)
        if (o.value("name", "") == name) return o;
    // Throwing fails the test, so an edit whose target was renamed in the content cannot pass by
    // quietly changing nothing.
    throw std::runtime_error("no object " + name);
}
Json& Fields(Json& object, const std::string& type) {
    // If the object has no components key, operator[] adds a null one; looping over null does
    // nothing and the throw below reports the missing component.
    for (Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no component " + type);
}
Json& Registry(Json& scene) { return Fields(Named(scene["objects"], "Assets"), "AssetCointainer"); }
// Stages are found by name, not by position, and count from zero: k = 1 gives the root's child
// "Stage 1".
Json& Stage(Json& level, int k) { return Named(level["children"], "Stage " + std::to_string(k)); }

// One broken file: which file, how to break it, and the message expected for it.
struct MangledCase {
    // Becomes the test's suffix through the generator at the end of the list, so it must be unique
    // and use just letters, digits or underscores.
    const char* name;
    const char* file;  // inside the content folder
    // Changes the parsed document in place; the test writes the result back over the copied file.
    std::function<void(Json&)> edit;
    const char* error;  // a whole line of the report
};

// The shipped content with one file changed the way a content author might get it wrong:
// each breaks something the game needs to play, and validation must say so.
class MangledContentTest : public ::testing::TestWithParam<MangledCase> {
protected:
    MangledContentTest() {
        // Console output is a global setting, so the destructor has to turn it on again for the
        // tests that follow.
        Debug::SetConsoleOutput(false);
        RegisterProgramTypes();
        // Each test object makes its own copy, so edits touch neither the source content nor
        // another case.
        fs::copy(THRONGWAY_SOURCE_CONTENT_DIR, folder.path(), fs::copy_options::recursive);
    }
    ~MangledContentTest() override { Debug::SetConsoleOutput(true); }

    // Builds a new engine and asset database per call, so the second call in a test loads the
    // edited file instead of reusing what the first one read. The errors are turned into strings
    // here because the engine ends with the function.
    std::vector<std::string> Validate() {
        Engine engine;
        AssetDatabase* assets = AddGameContent(engine, folder.path());
        std::vector<std::string> lines;
        for (const ContentError& e : assets->ValidateAll()) lines.push_back(e.ToString());
        return lines;
    }

    TempFolder folder;
};

TEST_P(MangledContentTest, ValidationNamesWhatTheGameCannotPlayWith) {
    const MangledCase& c = GetParam();
    // Without this check, an error already in the content could be mistaken for the result of the
    // edit. It stops the test, since nothing after it would prove anything.
    ASSERT_TRUE(Validate().empty()) << "the shipped content validates";
    Json file = Json::parse(folder.Read(c.file));
    c.edit(file);
    folder.Write(c.file, file.dump(1));
    const std::vector<std::string> lines = Validate();
    // Asks for the expected line among the others rather than for a sole error, because one edit
    // may break several rules. A failure prints the whole report.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.error), lines.end()) << ::testing::PrintToString(lines);
}

// Relative to the content folder; the same text opens the expected messages.
const char* const kLevel = "prefabs/levels/level1.json";
const char* const kScene = "scenes/main.json";

INSTANTIATE_TEST_SUITE_P(
    Content, MangledContentTest,
    ::testing::Values(
        MangledCase{"NoLevels", kScene, [](Json& s) { Registry(s)["m_levels"] = Json::array(); },
                    "scenes/main.json: Assets:AssetCointainer: m_levels: the game needs at least one level template"},
        MangledCase{"ALevelThatIsACoin", kScene, [](Json& s) { Registry(s)["m_levels"][1] = "@prefabs/coin"; },
                    "scenes/main.json: Assets:AssetCointainer: m_levels/1: 'Coin' is not a level template: it has no "
                    "LevelController on its root"},
        MangledCase{"AnEmptyLevelEntry", kScene, [](Json& s) { Registry(s)["m_levels"][0] = nullptr; },
                    "scenes/main.json: Assets:AssetCointainer: m_levels/0: empty; every entry is a level template "
                    "(\"@prefabs/levels/...\")"},
        MangledCase{"NoCrowdTemplate", kScene, [](Json& s) { Registry(s)["m_follower"] = nullptr; },
                    "scenes/main.json: Assets:AssetCointainer: m_follower: the stages spawn the crowd from this template"},
        MangledCase{"NoColourSets", kScene, [](Json& s) { Registry(s)["m_levelColors"] = Json::array(); },
                    "scenes/main.json: Assets:AssetCointainer: m_levelColors: every level takes its colours from it; "
                    "at least one set"},
        MangledCase{"NoGame", kScene,
                    [](Json& s) {
                        Json& objects = s["objects"];
                        // Removes by position, so Game must stay the first entry in the scene's
                        // objects.
                        objects.erase(objects.begin());  // "Game"; nothing refers to it
                    },
                    "scenes/main.json: no Game in the scene: it loads and runs the levels"},
        MangledCase{"AFormationWithoutMembers", kScene,
                    [](Json& s) { Named(s["objects"], "Crowd Formation")["children"] = Json::array(); },
                    "scenes/main.json: Follower Saver:FollowerSaver: m_followerBaseForWin: a continued final fight "
                    "spawns the crowd from this formation; it needs crowd members (Follower) as its children"},
        MangledCase{"ALevelWithoutStages", kLevel, [](Json& l) { l["components"][0]["fields"]["m_levelParts"] = Json::array(); },
                    "prefabs/levels/level1.json: .:LevelController: m_levelParts: a level needs at least one stage"},
        MangledCase{"ALevelWithoutGang", kLevel, [](Json& l) { l["components"][0]["fields"]["m_GangBase"] = nullptr; },
                    "prefabs/levels/level1.json: .:LevelController: m_GangBase: the final fight after the last stage "
                    "is against it"},
        MangledCase{"NobodyToSpawn", kLevel, [](Json& l) { l["components"][0]["fields"]["m_AmountFollowers"] = 0; },
                    "prefabs/levels/level1.json: .:LevelController: m_AmountFollowers: the first stage spawns this "
                    "many crowd members; at least 1, not 0"},
        MangledCase{"AStageWithoutTarget", kLevel, [](Json& l) { Fields(Stage(l, 1), "LevelPart")["m_target"] = nullptr; },
                    "prefabs/levels/level1.json: Stage 1:LevelPart: m_target: a stage needs a finish target; reaching "
                    "it ends the stage"},
        MangledCase{"AStageWithoutCameraMarker", kLevel,
                    [](Json& l) { Fields(Stage(l, 2), "LevelPart")["m_camera"] = nullptr; },
                    "prefabs/levels/level1.json: Stage 2:LevelPart: m_camera: a stage needs a camera marker; the camera "
                    "starts there and keeps its height"},
        MangledCase{"ATargetThatIsNoTrigger", kLevel,
                    [](Json& l) { Fields(Named(Stage(l, 0)["children"], "Target"), "BoxCollider")["m_isTrigger"] = false; },
                    "prefabs/levels/level1.json: Stage 0/Target:Target: the crowd finishes the stage by entering an "
                    "enabled trigger BoxCollider on the target's object"},
        MangledCase{"ARingThatCannotFade", kLevel,
                    [](Json& l) {
                        // Replaces the whole component list, which leaves a mesh as the ring's one
                        // renderer.
                        Named(Named(Stage(l, 0)["children"], "Target")["children"], "Ring")["components"] =
                            Json::parse(R"([{"type": "MeshRenderer", "fields": {"m_mesh": "cylinder"}}])");
                    },
                    "prefabs/levels/level1.json: Stage 0/Target:Target: m_signRing: the finish burst fades the ring out: "
                    "give 'Ring' a SpriteRenderer (a mesh cannot fade and would stay on the road)"},
        MangledCase{"AWayOfTwoPoints", kLevel,
                    [](Json& l) {
                        Json& points = Named(l["children"], "Way")["children"];
                        // Keeps points 0 and 1, which is why the message ends in "not 2". The way
                        // must have at least two points to begin with.
                        points.erase(points.begin() + 2, points.end());
                    },
                    "prefabs/levels/level1.json: Way:CatmullRomGenPoints: a way needs at least three points "
                    "(children), not 2"},
        MangledCase{"NoHelicopterStarter", kScene,
                    [](Json& s) {
                        Json& objects = s["objects"];
                        // The starter must be in the scene, because erase needs a real element and
                        // not the end iterator.
                        objects.erase(std::find_if(objects.begin(), objects.end(),
                                                   [](const Json& o) { return o["name"] == "Helicopter Starter"; }));
                    },
                    "scenes/main.json: no HelicopterStarter in the scene: its helicopter ends every won level"},
        MangledCase{"AHelicopterWithoutRope", "prefabs/helicopter.json",
                    [](Json& h) { Fields(h, "Helicopter")["m_rope"] = nullptr; },
                    "prefabs/helicopter.json: .:Helicopter: m_rope: the helicopter needs its rope"},
        MangledCase{"APoliceMarkerOnAnother", kLevel,
                    [](Json& l) {
                        Json& markers = Named(Named(Stage(l, 1)["children"], "Police")["children"], "Path")["children"];
                        // Markers 0 and 1 are P0 and P1 in the message; giving the second the
                        // first one's position leaves no distance between them.
                        markers[1]["transform"]["position"] = markers[0]["transform"]["position"];
                    },
                    "prefabs/levels/level1.json: Stage 1/Police:Police: m_wayPoints: the path under 'Path': markers "
                    "'P0' and 'P1' coincide"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
