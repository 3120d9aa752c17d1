/*
 * Writes vehicle prefabs and scenes as JSON into a temporary folder, loads them through an
 * AssetDatabase and compares the error text they give. No frame is stepped; the checks run during
 * the load itself. ErrorOf turns one load into one string, empty on success, so good and bad files
 * are checked by the same comparison. Police paths come from a generator that builds both the
 * markers and the references to them from a list of points.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "tests/TempFolder.h"

namespace {

// Vehicle templates written as content files and loaded as the game loads them: every
// mistake is an error naming the file, the object and type, the field and what is wrong.
class VehicleContentTest : public ::testing::Test {
protected:
    VehicleContentTest() {
        // This switch outlives the fixture, so the destructor turns it back on.
        Debug::SetConsoleOutput(false);
        RegisterProgramTypes();
        db = engine.AddSubsystem(std::make_unique<AssetDatabase>(folder.path()));
    }
    ~VehicleContentTest() override { Debug::SetConsoleOutput(true); }

    void Write(const std::string& file, const std::string& text) {
        // Makes the folders named in the path, such as prefabs or scenes, before the file is
        // written into them.
        std::filesystem::create_directories(std::filesystem::path(folder.File(file)).parent_path());
        folder.Write(file, text);
    }
    // The first error of loading `name` (a prefab or a scene); empty when it loaded.
    std::string ErrorOf(const std::string& name) {
        // FirstErrorText could otherwise return the failure of an earlier load, as several tests
        // call this more than once.
        db->ClearErrors();
        const bool loaded = name.starts_with("scenes/") ? db->LoadScene(name) : db->LoadPrefab(name) != nullptr;
        return loaded ? std::string() : db->FirstErrorText();
    }

    // A police car whose path has markers at these points (JSON arrays).
    static std::string PoliceWith(const std::vector<std::string>& points) {
        // Both lists grow in step, with a comma before each entry except the first. For two
        // points, refs becomes "Path/P0", "Path/P1" and markers holds P0 and P1 with their
        // positions. The root is the police car itself, so the references start at its child Path
        // and do not name Police.
        std::string markers, refs;
        for (size_t i = 0; i < points.size(); ++i) {
            markers += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) + R"(", "transform": {"position": )" +
                       points[i] + "}}";
            refs += std::string(i ? ", " : "") + "\"Path/P" + std::to_string(i) + "\"";
        }
        return R"({"name": "Police", "components": [{"type": "Police", "fields": {"m_car": "Car", "m_wayPoints": [)" + refs +
               R"(]}}], "children": [{"name": "Path", "children": [)" + markers + R"(]}, {"name": "Car"}]})";
    }

    TempFolder folder;
    Engine engine;
    AssetDatabase* db = nullptr;
};

// In far_rope.json the field is set and Rope exists, but as a sibling of the helicopter, so the
// rule tests the parent as well. A component on the root is reported with the place '.', while one
// further down has its path below the root.
TEST_F(VehicleContentTest, AHelicopterNeedsItsRopeAmongItsChildren) {
    Write("prefabs/good.json", R"({"name": "Helicopter", "components": [{"type": "Helicopter", "fields": {"m_rope": "Rope"}}],
                                  "children": [{"name": "Rope"}]})");
    Write("prefabs/no_rope.json", R"({"name": "Helicopter", "components": [{"type": "Helicopter"}]})");
    Write("prefabs/far_rope.json", R"({"name": "Finale", "children": [{"name": "Rope"},
        {"name": "Helicopter", "components": [{"type": "Helicopter", "fields": {"m_rope": "Rope"}}]}]})");
    EXPECT_EQ(ErrorOf("prefabs/good"), "");
    EXPECT_EQ(ErrorOf("prefabs/no_rope"), "prefabs/no_rope.json: .:Helicopter: m_rope: the helicopter needs its rope");
    EXPECT_EQ(ErrorOf("prefabs/far_rope"), "prefabs/far_rope.json: Helicopter:Helicopter: m_rope: 'Rope' is not a child of the "
                                           "helicopter; the rope comes down from it");
}

// The empty starter fails by its own rule. In broken.json the reference is set and names the
// Helicopter in a prefab, so the scene is refused for the fault inside that template.
TEST_F(VehicleContentTest, TheGameRefusesAHelicopterStarterWithoutAUsableTemplate) {
    Write("prefabs/no_rope.json", R"({"name": "Helicopter", "components": [{"type": "Helicopter"}]})");
    Write("scenes/empty.json", R"({"objects": [{"name": "Starter", "components": [{"type": "HelicopterStarter"}]}]})");
    Write("scenes/broken.json", R"({"objects": [{"name": "Starter", "components": [{"type": "HelicopterStarter",
        "fields": {"m_helicopterPref": "@prefabs/no_rope:Helicopter"}}]}]})");
    EXPECT_EQ(ErrorOf("scenes/empty"), "scenes/empty.json: Starter:HelicopterStarter: m_helicopterPref: no helicopter "
                                       "template: nothing would end the level");
    EXPECT_NE(ErrorOf("scenes/broken").find("m_rope: the helicopter needs its rope"), std::string::npos) << ErrorOf("scenes/broken");
}

struct PathCase {
    const char* label;
    std::vector<std::string> points;
    std::string error;  // after the object and type; empty when the path is good
};

class PolicePathContentTest : public VehicleContentTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PolicePathContentTest, ABadPathIsNamedWithItsMarkers) {
    Write("prefabs/police.json", PoliceWith(GetParam().points));
    const std::string error = ErrorOf("prefabs/police");
    // The good case compares with an empty string alone; the prefix is added just for the cases
    // that expect an error.
    EXPECT_EQ(error, GetParam().error.empty() ? "" : "prefabs/police.json: .:Police: " + GetParam().error);
}

// The four-marker case passes the minimum of three and fails because the count is even. In the
// coinciding case P0 and P2 are both at the origin. In the last case P0 and P1 share x 0 and z 0
// and differ only in height, 0 and 4, while an arc has one height over each ground point.
INSTANTIATE_TEST_SUITE_P(
    Paths, PolicePathContentTest,
    ::testing::Values(PathCase{"good", {"[0, 0, 0]", "[5, 4, 0]", "[10, 0, 0]"}, ""},
                      PathCase{"two_markers", {"[0, 0, 0]", "[5, 4, 0]"},
                               "m_wayPoints: needs at least three markers (the third is the stop point), has 2"},
                      PathCase{"even", {"[0, 0, 0]", "[5, 4, 0]", "[10, 0, 0]", "[15, 4, 0]"},
                               "m_wayPoints: the path under 'Path': ParabolaRoot needs odd number of points"},
                      PathCase{"coinciding", {"[0, 0, 0]", "[5, 4, 0]", "[0, 0, 0]"},
                               "m_wayPoints: the path under 'Path': markers 'P0' and 'P2' coincide"},
                      PathCase{"straight_over_an_end", {"[0, 0, 0]", "[0, 4, 0]", "[10, 0, 0]"},
                               "m_wayPoints: the path under 'Path': marker 'P1' stands straight over 'P0' or 'P2': no arc "
                               "passes through them"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

// P1 is entry 1 of the list and hangs on the root, while P0 sits under Path. The second file lacks
// both the car and the markers; ErrorOf returns the first error, so the car is reported ahead of
// the path.
TEST_F(VehicleContentTest, PoliceMarkersMustShareOneParentAndEveryReferenceMustBeSet) {
    Write("prefabs/strays.json", R"({"name": "Police", "components": [{"type": "Police", "fields": {"m_car": "Car",
        "m_wayPoints": ["Path/P0", "P1", "Path/P2"]}}],
        "children": [{"name": "Path", "children": [{"name": "P0"}, {"name": "P2", "transform": {"position": [9, 0, 0]}}]},
                     {"name": "P1", "transform": {"position": [4, 3, 0]}}, {"name": "Car"}]})");
    EXPECT_EQ(ErrorOf("prefabs/strays"), "prefabs/strays.json: .:Police: m_wayPoints/1: 'P1' is not a sibling of 'P0'; the "
                                         "markers of one path share a parent");
    Write("prefabs/no_car.json", R"({"name": "Police", "components": [{"type": "Police"}]})");
    EXPECT_EQ(ErrorOf("prefabs/no_car"), "prefabs/no_car.json: .:Police: m_car: no car: nothing would drive");
}

// The odd-count rule also holds for a ParabolaController without a police car: A and B make two
// points, and the error names the field ParabolaRoot on that component.
TEST_F(VehicleContentTest, APathOfItsOwnIsCheckedWhereItIsGiven) {
    Write("prefabs/path.json", R"({"name": "Flyer", "components": [{"type": "ParabolaController", "fields": {"ParabolaRoot": "Path"}}],
        "children": [{"name": "Path", "children": [{"name": "A"}, {"name": "B", "transform": {"position": [2, 2, 0]}}]}]})");
    EXPECT_EQ(ErrorOf("prefabs/path"),
              "prefabs/path.json: .:ParabolaController: ParabolaRoot: 'Path': ParabolaRoot needs odd number of points");
}

TEST_F(VehicleContentTest, StartVolumesAndParkedCarsNeedWhatTheyAct) {
    Write("prefabs/volume.json", R"({"name": "Start", "components": [{"type": "PoliceStart", "fields": {"m_delay": -1}}]})");
    db->ClearErrors();
    EXPECT_EQ(db->LoadPrefab("prefabs/volume"), nullptr);
    // ErrorOf gives just the first error, so the whole list is read here. Comparing the vectors
    // fixes both the count and the order of the three messages.
    std::vector<std::string> messages;
    for (const ContentError& e : db->errors()) messages.push_back(e.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"m_police: no police car: the volume would start nothing",
                                                  "its object needs a trigger collider to notice the crowd",
                                                  "m_delay: a negative delay"}));
    Write("prefabs/parked.json", R"({"name": "Parked", "components": [{"type": "StaticCar"}]})");
    EXPECT_EQ(ErrorOf("prefabs/parked"),
              "prefabs/parked.json: .:StaticCar: m_alarmLight: no alarm light: the alarm would have nothing to light");
}

}  // namespace
