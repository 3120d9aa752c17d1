/*
 * Writes small prefab files into a temporary content folder and checks that loading and validating
 * refuse wrong component data with the right place and message. The route cases pass their fields
 * through one common template, so only those fields differ between cases. Other tests use the same
 * fixture for a route that loads, and for components left without the renderer or particle system
 * they need, where ValidateAll alone gathers the errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/content/AssetDatabase.h"
#include "tests/TempFolder.h"
#include "tests/platform/EngineFixture.h"

namespace {

struct BadCase {
    const char* name;
    const char* routeFields;  // the route's fields, JSON
    const char* where;        // the error's place: a JSON pointer, or object and type for a rule
    const char* says;         // part of its message
};

// A route with its points and body, whose fields the case writes.
std::string RouteFile(const std::string& fields) {
    // The argument is a whole JSON object with its braces. The nesting fixes the pointer a case
    // expects: Traffic is child 0 of Level, Route is child 0 of Traffic and the mover is component
    // 0 of Route, which gives /children/0/children/0/components/0.
    return R"({"name": "Level", "children": [{"name": "Traffic", "children": [{"name": "Route",
      "components": [{"type": "MoveBetweenPoints", "fields": )" + fields + R"(}],
      "children": [{"name": "Body", "components": [{"type": "Rigidbody", "fields": {"m_isKinematic": true}}]},
                   {"name": "P0"}, {"name": "P1"}]}]}]})";
}

class RouteContentTest : public EngineTest, public ::testing::WithParamInterface<BadCase> {
protected:
    RouteContentTest() {
        // The prefabs name components by type, so the program's types are registered before a test
        // loads one.
        RegisterProgramTypes();
        std::filesystem::create_directories(dir.File("prefabs"));
        db = engine.AddSubsystem(std::make_unique<AssetDatabase>(dir.path()));
    }
    TempFolder dir;
    AssetDatabase* db = nullptr;
};

// Bad routes are refused at load and at --validate with the file, the place and the object.
TEST_P(RouteContentTest, ABadRouteIsRefusedNamingTheFileAndTheRoute) {
    const BadCase& c = GetParam();
    dir.Write("prefabs/level.json", RouteFile(c.routeFields));
    EXPECT_EQ(db->LoadPrefab("prefabs/level"), nullptr);
    const std::vector<ContentError> errors = db->ValidateAll();
    // Stops the test here, since the lines below index errors[0]. The refused load above must not
    // add a second entry to this list.
    ASSERT_EQ(errors.size(), 1u) << db->FirstErrorText();
    EXPECT_EQ(errors[0].file, "prefabs/level.json");
    EXPECT_EQ(errors[0].path, c.where);
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].message;
}

// Place of a broken rule: the object's path below the root, which leaves out Level, then a colon
// and the component type.
constexpr const char* kRoute = "Traffic/Route:MoveBetweenPoints";

// The two loop cases show the two kinds of place. The name Zigzag fails while the field is read,
// so its error carries a JSON pointer; the number 9 is read and then refused by a rule, which
// reports object and type. The times may be left out, as in OnePoint, but a list of one is refused
// for two points. With points 0 and 1, a start of 2 is the first value past the end.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteContentTest,
    ::testing::Values(
        BadCase{"OnePoint", R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0"]})", kRoute,
                "m_movePoints: a route needs at least two way points, it has 1"},
        BadCase{"UnknownLoopName",
                R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"],
                   "LoopMode": "Zigzag"})",
                "/children/0/children/0/components/0/fields/LoopMode", "unknown value 'Zigzag'"},
        BadCase{"LoopNumberOutOfRange",
                R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"],
                   "LoopMode": 9})",
                kRoute, "LoopMode: 9 is not a loop mode"},
        BadCase{"NoBody", R"({"m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"]})", kRoute, "m_movedRigidbogy: the moving body is missing"},
        BadCase{"ZeroTime",
                R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"],
                   "m_movePointsTime": [1, 0]})",
                kRoute, "m_movePointsTime/1: a segment time must be above 0 seconds"},
        BadCase{"TimesForTooFewPoints",
                R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"],
                   "m_movePointsTime": [2]})",
                kRoute, "m_movePointsTime: 1 times for 2 way points"},
        BadCase{"StartPastTheEnd",
                R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"],
                   "m_startPoint": 2})",
                kRoute, "m_startPoint: 2 is not one of the way points 0..1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A TEST_F on a parameterized fixture runs once and has no case, so GetParam() must not be called
// here.
TEST_F(RouteContentTest, AGoodRouteLoads) {
    dir.Write("prefabs/level.json",
              RouteFile(R"({"m_movedRigidbogy": "Traffic/Route/Body", "m_movePoints": ["Traffic/Route/P0", "Traffic/Route/P1"],
                            "m_movePointsTime": [2, 3], "LoopMode": "PingPongByStep"})"));
    EXPECT_NE(db->LoadPrefab("prefabs/level"), nullptr) << db->FirstErrorText();
}

// Both components sit in one file and each yields its own error, in the order of the children, so
// one fault does not hide the next.
TEST_F(RouteContentTest, ABackdropWithNothingToPaintAndALampWithoutARendererAreRefused) {
    dir.Write("prefabs/night.json", R"({"name": "Night", "children": [
      {"name": "Backdrop", "components": [{"type": "BGColor"}]},
      {"name": "Lamp", "components": [{"type": "LightBlinking"}]}]})");
    const std::vector<ContentError> errors = db->ValidateAll();
    ASSERT_EQ(errors.size(), 2u) << db->FirstErrorText();
    EXPECT_EQ(errors[0].path, "Backdrop:BGColor");
    EXPECT_NE(errors[0].message.find("sprite renderer or a UI image"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].path, "Lamp:LightBlinking");
    EXPECT_NE(errors[1].message.find("needs a renderer"), std::string::npos) << errors[1].message;
}

// Drops already names its decal pool, which leaves a missing particle system as the single fault
// of each component.
TEST_F(RouteContentTest, SplatsWithoutTheirParticleSystemsAreRefused) {
    dir.Write("prefabs/fx.json", R"({"name": "Kill Fx", "children": [
      {"name": "Drops", "components": [{"type": "ParticleSplat", "fields": {"dropletDecalPool": "Splats"}}]},
      {"name": "Splats", "components": [{"type": "ParticleSplatDecal"}]}]})");
    const std::vector<ContentError> errors = db->ValidateAll();
    ASSERT_EQ(errors.size(), 2u) << db->FirstErrorText();
    EXPECT_EQ(errors[0].file, "prefabs/fx.json");
    EXPECT_EQ(errors[0].path, "Drops:ParticleSplat");
    EXPECT_NE(errors[0].message.find("m_particleSystem: the emitter"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].path, "Splats:ParticleSplatDecal");
    EXPECT_NE(errors[1].message.find("decalParticleSystem: the particle system"), std::string::npos) << errors[1].message;
}

}  // namespace
