#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "level/CameraScaler.h"
#include "level/CatmullRomGenPoints.h"
#include "level/LevelController.h"
#include "level/LevelPart.h"
#include "level/Target.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/EngineFixture.h"

namespace {

// The level controller keeps the camera between these distances from the leader.
constexpr float kNearest = 18.0f;
constexpr float kFarthest = 19.0f;
// A road edge this close to the side of the screen counts as out of view.
constexpr float kMargin = 0.02f;
constexpr float kPersonRadius = 0.3f;
constexpr float kWallHalfThickness = 0.15f;

// One stage's road at a distance along it: its middle and the foot of each wall's inner face
// there (none where a crossing street opens the wall).
struct CrossSection {
    Vector3 middle;
    std::optional<Vector3> left, right;
};

// What the camera follows on a level: its rail, the height of each stage's marker and the
// heading it keeps from the first marker.
struct Rail {
    std::function<Vector3(float)> at;  // the rail's point at a distance along it
    float length;
};

struct ScreenCase {
    const char* name;
    int width, height;
};

class RoadInViewTest : public EngineTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    RoadInViewTest() {
        engine.AddSubsystem(std::make_unique<UiSystem>());
        RegisterProgramTypes();
        assets = AddGameContent(engine, THRONGWAY_SOURCE_CONTENT_DIR);
    }

    // The camera of the persistent scene as the game makes it on this screen: the content's
    // field of view, then CameraScaler's for tall screens.
    Camera* GameCamera(float contentFieldOfView) {
        Screen::SetResolution(GetParam().width, GetParam().height);
        engine.AddSubsystem(std::make_unique<RenderSystem>(std::make_unique<NullRenderBackend>(), GetParam().width, GetParam().height));
        GameObject* go = GameObject::Create("Main Camera");
        Camera* camera = go->AddComponent<Camera>();
        camera->SetFieldOfView(contentFieldOfView);
        go->AddComponent<CameraScaler>();
        return camera;
    }

    // Where the following camera settles for a leader at `leader`: it comes from behind along
    // the rail and stops where it first gets `distance` near (at the rail's start when that
    // is nearer already, at its end when the leader is farther).
    static Vector3 SettledCamera(const Rail& rail, float height, const Vector3& leader, float distance) {
        auto at = [&](float t) {
            Vector3 p = rail.at(t);
            p.y = height;
            return p;
        };
        auto farEnough = [&](float t) { return Vector3::Distance(at(t), leader) >= distance; };
        if (!farEnough(0.0f)) return at(0.0f);
        float lo = 0.0f;
        while (lo + 1.0f <= rail.length && farEnough(lo + 1.0f)) lo += 1.0f;
        float hi = std::min(lo + 1.0f, rail.length);
        if (farEnough(hi)) return at(hi);
        for (int i = 0; i < 16; ++i) {
            const float mid = 0.5f * (lo + hi);
            (farEnough(mid) ? lo : hi) = mid;
        }
        return at(lo);
    }

    // Every way the leader can stand on this cross-section (in the middle, against either
    // wall) at either end of the camera's distance, with the road's edges off screen.
    static std::vector<std::string> EdgesOutOfView(Camera* camera, const Rail& rail, float height, const CrossSection& road) {
        std::vector<std::string> problems;
        std::vector<Vector3> leaders{road.middle};
        for (const std::optional<Vector3>& edge : {road.left, road.right})
            if (edge) {
                const Vector3 inward = Vector3::Normalize(road.middle - *edge);
                leaders.push_back(*edge + inward * kPersonRadius);
            }
        for (const Vector3& leader : leaders)
            for (float distance : {kNearest, kFarthest}) {
                camera->transform()->SetPosition(SettledCamera(rail, height, leader, distance));
                for (const std::optional<Vector3>& edge : {road.left, road.right}) {
                    if (!edge) continue;
                    const Vector3 v = camera->WorldToViewportPoint(*edge);
                    if (v.z <= 0.0f || v.x < kMargin || v.x > 1.0f - kMargin || v.y < 0.0f || v.y > 1.0f) {
                        std::ostringstream out;
                        out << "edge (" << edge->x << ", " << edge->z << ") at viewport (" << v.x << ", " << v.y
                            << ") with the leader at (" << leader.x << ", " << leader.z << "), camera " << distance << " away";
                        problems.push_back(out.str());
                    }
                }
            }
        return problems;
    }

    AssetDatabase* assets = nullptr;
};

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// The foot of a side wall's inner face level with `p`, if the wall reaches that far; walls
// across the road (the one behind the start) have no side.
std::optional<Vector3> WallFootBeside(Transform* wall, const Vector3& p, const Vector3& middle) {
    const Vector3 scale = wall->localScale();
    if (scale.z <= scale.x) return std::nullopt;
    const Vector3 along = wall->forward();
    const float t = Vector3::Dot(p - wall->position(), along);
    if (std::fabs(t) > 0.5f * scale.z) return std::nullopt;
    Vector3 foot = wall->position() + along * t;
    foot.y = 0.0f;
    Vector3 toMiddle = middle - foot;
    toMiddle.y = 0.0f;
    return foot + Vector3::Normalize(toMiddle) * kWallHalfThickness;
}

// The road of a stage every unit from its start to its target.
std::vector<CrossSection> CrossSections(const LevelPart& stage) {
    const Vector3 start = stage.m_ballPoint->position();
    const Vector3 target = stage.m_target->transform()->position();
    Vector3 dir = target - start;
    dir.y = 0.0f;
    const float length = dir.magnitude();
    dir = Vector3::Normalize(dir);
    const Vector3 right(dir.z, 0.0f, -dir.x);
    std::vector<CrossSection> out;
    for (float d = 0.0f; d <= length; d += 1.0f) {
        CrossSection road{start + dir * d, std::nullopt, std::nullopt};
        road.middle.y = 0.0f;
        for (Transform* wall : stage.m_partBorder->transform()->children()) {
            if (!wall->gameObject()->GetComponent<BoxCollider>()) continue;
            const std::optional<Vector3> foot = WallFootBeside(wall, road.middle, road.middle);
            if (!foot) continue;
            std::optional<Vector3>& side = Vector3::Dot(*foot - road.middle, right) > 0.0f ? road.right : road.left;
            side = foot;
        }
        out.push_back(road);
    }
    return out;
}

TEST_P(RoadInViewTest, EveryStageShowsItsWholeRoadWherevertheLeaderWalks) {
    const std::string content = THRONGWAY_SOURCE_CONTENT_DIR;
    const nlohmann::json scene = ReadJson(content + "/scenes/main.json");
    std::vector<std::string> levels;
    float fieldOfView = 0.0f;
    for (const nlohmann::json& o : scene["objects"])
        for (const nlohmann::json& c : o.value("components", nlohmann::json::array())) {
            if (c["type"] == "AssetCointainer")
                for (const nlohmann::json& l : c["fields"]["m_levels"]) levels.push_back(l.get<std::string>().substr(1));
            if (c["type"] == "Camera" && o.value("tag", "") == "MainCamera") fieldOfView = c["fields"]["m_fieldOfView"];
        }
    ASSERT_GE(levels.size(), 10u);
    ASSERT_GT(fieldOfView, 0.0f);
    Camera* camera = GameCamera(fieldOfView);

    for (const std::string& name : levels) {
        GameObject* level = assets->LoadPrefab(name);
        ASSERT_NE(level, nullptr) << name;
        LevelController* controller = level->GetComponent<LevelController>();
        ASSERT_NE(controller, nullptr) << name;
        ASSERT_TRUE(controller->m_way) << name;
        controller->m_way->GenWay();
        const CatmullRomGenPoints* way = controller->m_way.get();
        const Rail rail{[way](float t) { return way->GetPosByDist(t); }, way->GetWayLength()};
        // The camera keeps the heading it gets at the first stage's marker.
        camera->transform()->SetRotation(controller->m_levelParts.at(0)->GetCamRotation());
        int stageIndex = 0;
        for (const Ref<LevelPart>& stage : controller->m_levelParts) {
            ASSERT_TRUE(stage && stage->m_ballPoint && stage->m_target && stage->m_partBorder) << name;
            int sectionsWithWalls = 0;
            for (const CrossSection& road : CrossSections(*stage)) {
                sectionsWithWalls += road.left && road.right;
                const std::vector<std::string> problems = EdgesOutOfView(camera, rail, stage->GetCamPosition().y, road);
                if (!problems.empty())
                    ADD_FAILURE() << name << " stage " << stageIndex << ": " << problems.front() << " (and "
                                  << problems.size() - 1 << " more there)";
            }
            EXPECT_GT(sectionsWithWalls, 10) << name << " stage " << stageIndex << ": its walls were not found";
            ++stageIndex;
        }
    }
}

// The road the first level had before the stretches were narrowed: 13 units from wall to
// wall is wider than what the camera shows at the leader's distance, and the check says so.
TEST_P(RoadInViewTest, ARoadWiderThanTheViewIsFound) {
    Camera* camera = GameCamera(60.0f);
    camera->transform()->SetRotation(Quaternion::Euler(36.0f, 0.0f, 0.0f));
    const Rail rail{[](float t) { return Vector3(0.0f, 0.0f, -15.0f + t); }, 90.0f};
    const CrossSection road{Vector3(0.0f, 0.0f, 30.0f), Vector3(-6.35f, 0.0f, 30.0f), Vector3(6.35f, 0.0f, 30.0f)};
    EXPECT_FALSE(EdgesOutOfView(camera, rail, 11.0f, road).empty());
    const CrossSection narrow{Vector3(0.0f, 0.0f, 30.0f), Vector3(-2.0f, 0.0f, 30.0f), Vector3(2.0f, 0.0f, 30.0f)};
    const std::vector<std::string> narrowProblems = EdgesOutOfView(camera, rail, 11.0f, narrow);
    EXPECT_TRUE(narrowProblems.empty()) << narrowProblems.front();
}

INSTANTIATE_TEST_SUITE_P(Screens, RoadInViewTest,
                         ::testing::Values(ScreenCase{"NineBySixteen", 540, 960}, ScreenCase{"Tall", 1080, 2340}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
