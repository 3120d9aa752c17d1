/*
 * Builds small street scenes in code, steps the engine and checks how cars are painted and when a
 * parked car's alarm light comes on. The shared fixture supplies a progress store, a physics world
 * and an asset registry with two colour sets and two shaders. The paint cases set the level number
 * and the night flag before the first frame and then compare materials, while the alarm test drops
 * boxes on a car and reads the light's active state.
 */
#include <memory>
#include <string>

#include "game/AssetCointainer.h"
#include "level/LevelController.h"
#include "objects/StaticCar.h"
#include "objects/StreetCarColor.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "progress/Stats.h"
#include "tests/TempFolder.h"
#include "tests/platform/EngineFixture.h"

namespace {

constexpr Color kRed{0.9f, 0.2f, 0.1f, 1.0f};
constexpr Color kBlue{0.1f, 0.3f, 0.9f, 1.0f};

// Held in a base class listed before EngineTest, so the folder is built before the engine and
// removed after it. The engine owns the store opened on this folder; as a plain member of the
// fixture, the folder would go first.
struct StreetCarsTestFolder {
    TempFolder folder;
};

// The registry with two colour sets (red cars, then blue cars) and the day and night shaders,
// and the progress store for the level number.
class StreetCarsTest : protected StreetCarsTestFolder, public EngineTest {
protected:
    StreetCarsTest() : day("day", ShaderProgram::Lit), night("night", ShaderProgram::Night) {
        Stats::Reset();
        std::string error;
        auto store = KeyValueStore::Open(folder.path(), error);
        EXPECT_TRUE(store) << error;
        // An ASSERT cannot be used in a constructor, so a store that failed to open is reported
        // above and skipped here.
        if (store) engine.AddSubsystem(std::move(store));
        engine.AddSubsystem(std::make_unique<PhysicsWorld>());
        assets = GameObject::Create("Assets")->AddComponent<AssetCointainer>();
        for (const Color& cars : {kRed, kBlue}) {
            LevelColorParam colors;
            colors.carsColor = cars;
            assets->m_levelColors.push_back(colors);
        }
        assets->m_dayShader = Ref<Shader>(&day);
        assets->m_nightShader = Ref<Shader>(&night);
    }
    // Stats is one shared instance, so it is reset for the next test. This body runs before the
    // engine base is destroyed, so the store still exists during the reset.
    ~StreetCarsTest() override { Stats::Reset(); }

    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }

    Shader day;
    Shader night;
    AssetCointainer* assets = nullptr;
};

struct ColorCase {
    int level;
    bool night;
    Color expected;
};

// The four cases pair each colour with each shader: levels 1 and 2 by day, 3 and 4 by night.
class StreetCarColorTest : public StreetCarsTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(StreetCarColorTest, EveryMeshOfTheCarSharesOneMaterialInTheLevelsCarColour) {
    Stats::Instance().SetLevel(GetParam().level);
    GameObject* level = GameObject::Create("Level");
    auto* controller = level->AddComponent<LevelController>();
    controller->SetEnabled(false);  // only its night flag is wanted here
    controller->m_isNight = GetParam().night;
    GameObject* car = Child(level, "Car");
    auto* body = car->AddComponent<MeshRenderer>();
    auto* door = Child(car, "Door")->AddComponent<MeshRenderer>();
    // Two levels below the car, under a seat without a renderer, so a search of direct children
    // alone would miss it.
    auto* driver = Child(Child(car, "Seat"), "Driver")->AddComponent<SkinnedMeshRenderer>();
    auto* badge = Child(car, "Badge")->AddComponent<SpriteRenderer>();
    auto* paint = car->AddComponent<StreetCarColor>();
    Frames(1);

    const Material* material = paint->material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(paint->m_color, GetParam().expected);
    EXPECT_EQ(material->color(), GetParam().expected);
    EXPECT_EQ(material->shader(), GetParam().night ? &night : &day);
    // Compared by address: an equal copy on one of the meshes would fail.
    EXPECT_EQ(body->sharedMaterial(), material);
    EXPECT_EQ(door->sharedMaterial(), material);
    EXPECT_EQ(driver->sharedMaterial(), material);
    EXPECT_NE(badge->sharedMaterial(), material) << "only mesh renderers are painted";
}

// Level numbers run through the colour sets: 1 and 3 the first, 2 and 4 the second.
INSTANTIATE_TEST_SUITE_P(Levels, StreetCarColorTest,
                         ::testing::Values(ColorCase{1, false, kRed}, ColorCase{2, false, kBlue},
                                           ColorCase{3, true, kRed}, ColorCase{4, true, kBlue}));

class StaticCarTest : public StreetCarsTest {
protected:
    // A parked car (a static box) with its alarm light.
    StaticCar* Parked() {
        GameObject* car = GameObject::Create("Parked Car");
        // Half the height of 1.4 puts the underside at 0 and the roof at 1.4. The dropped box
        // starts at 2.5 with its underside at 2.25, so it falls 0.85 before it touches.
        car->transform()->SetPosition({0, 0.7f, 0});
        car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 4.0f});
        auto* alarm = car->AddComponent<StaticCar>();
        alarm->m_alarmLight = Ref<GameObject>(Child(car, "Alarm"));
        return alarm;
    }
    // A box dropped onto the car's roof.
    GameObject* Drop(const std::string& tag) {
        GameObject* box = GameObject::Create("Box");
        box->tag = tag;
        box->transform()->SetPosition({0, 2.5f, 0});
        box->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        box->AddComponent<Rigidbody>();
        return box;
    }
};

TEST_F(StaticCarTest, TheAlarmGoesOnWhenSomethingBumpsTheCarAndStaysOn) {
    StaticCar* car = Parked();
    Frames(1);
    EXPECT_FALSE(car->m_alarmLight->activeSelf()) << "off from the first frame";

    GameObject* ignored = Drop("NoCollide");
    Frames(60);
    EXPECT_FALSE(car->m_alarmLight->activeSelf()) << "objects tagged NoCollide do not count";
    // Taken away first, as the next box is dropped from the same spot and would land on it.
    Object::Destroy(ignored);

    GameObject* bump = Drop("Untagged");
    Frames(60);
    EXPECT_TRUE(car->m_alarmLight->activeSelf());
    Object::Destroy(bump);
    // Runs on with the box gone, to show that the light does not depend on the contact lasting.
    Frames(30);
    EXPECT_TRUE(car->m_alarmLight->activeSelf());
}

}  // namespace
