/*
 * Checks which material and shader objects show on day and night levels, and how the two-colour
 * backdrop paints itself. Each test sets the level's night flag or a shared material, builds an
 * object while it is inactive, activates it and then looks at what its renderer draws. Where a
 * look is changed, the tests also check that it lands on a copy, since several objects may share
 * one material. The crowd-member test does the same with a loaded template, before and after the
 * person joins.
 */
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "level/BGColor.h"
#include "level/DayNightMatSwitch.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "tests/objects/ObjectsFixture.h"

namespace {

using objects_test::ObjectsTest;

// The level's day and night looks: the registry's vehicle materials and shaders, and an
// object's own pair of materials.
class LevelLookTest : public ObjectsTest {
protected:
    LevelLookTest() {
        // The registry points at the fixture's own materials, so a test can tell by address which
        // one a renderer was given.
        assets->m_dayShader = Ref<Shader>(Shader::Builtin(ShaderProgram::Lit));
        assets->m_nightShader = Ref<Shader>(Shader::Builtin(ShaderProgram::Night));
        assets->m_dayCarMat = Ref<Material>(&dayCar);
        assets->m_nigthCarMat = Ref<Material>(&nightCar);
    }
    static const Material* Drawn(const GameObject* go) { return go->GetComponent<Renderer>()->sharedMaterial(); }

    Material dayCar{Shader::Builtin(ShaderProgram::Lit)}, nightCar{Shader::Builtin(ShaderProgram::Night)};
    // The own pair uses the same two shaders as the vehicle pair, so comparing shaders would not
    // tell them apart; the tests compare pointers.
    Material dayOwn{Shader::Builtin(ShaderProgram::Lit)}, nightOwn{Shader::Builtin(ShaderProgram::Night)};
};

struct SwitchCase {
    const char* name;
    bool night, useLocal, useCar;
    const char* expected;  // "day own", "night own", "day car", "night car"
};

class MaterialOrderTest : public LevelLookTest, public ::testing::WithParamInterface<SwitchCase> {};

// The object's own material first, then the vehicle material: with both, the vehicle's wins.
TEST_P(MaterialOrderTest, TheVehicleMaterialIsPutOnLast) {
    const SwitchCase& c = GetParam();
    // Decided before the object wakes, because the switch picks its material from this flag.
    level->m_isNight = c.night;
    GameObject* car = GameObject::Create("Car");
    // Kept inactive while the fields are filled in, so the switch doesn't run with its defaults.
    car->SetActive(false);
    auto* renderer = car->AddComponent<MeshRenderer>();
    auto* look = car->AddComponent<DayNightMatSwitch>();
    look->m_renderer = Ref<Renderer>(renderer);
    look->m_useLocalMat = c.useLocal;
    look->m_useCarMat = c.useCar;
    look->m_dayMat = Ref<Material>(&dayOwn);
    look->m_nightMat = Ref<Material>(&nightOwn);
    car->SetActive(true);
    Frames(1);
    const std::string expected = c.expected;
    // Turns the case's text into one of the four fixture materials; text other than the first
    // three means the night vehicle material.
    const Material* want = expected == "day own" ? &dayOwn : expected == "night own" ? &nightOwn : expected == "day car" ? &dayCar : &nightCar;
    EXPECT_EQ(Drawn(car), want);
}

// The two "Both" cases settle the order: the own material is set as well, yet the vehicle's must
// be the one drawn.
INSTANTIATE_TEST_SUITE_P(Switches, MaterialOrderTest,
                         ::testing::Values(SwitchCase{"DayOwn", false, true, false, "day own"},
                                           SwitchCase{"NightOwn", true, true, false, "night own"},
                                           SwitchCase{"DayBoth", false, true, true, "day car"},
                                           SwitchCase{"NightBoth", true, true, true, "night car"},
                                           SwitchCase{"NightCarOnly", true, false, true, "night car"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every model under the object gets the level's shader on its own copy of its material; the
// colours stay, and the shared material is left alone.
TEST_F(LevelLookTest, TheShaderSwitchReachesEveryModelAndKeepsTheColours) {
    level->m_isNight = true;
    Material paint(Shader::Builtin(ShaderProgram::Lit));
    paint.SetColor(Color(0.8f, 0.1f, 0.1f, 1.0f));
    GameObject* lamp = GameObject::Create("Lamp Post");
    lamp->SetActive(false);
    // All three models share this one material, so a shader written straight into it would be
    // caught by the last check.
    lamp->AddComponent<MeshRenderer>()->SetSharedMaterial(&paint);
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(lamp->transform());
    head->AddComponent<SkinnedMeshRenderer>()->SetSharedMaterial(&paint);
    GameObject* glow = GameObject::Create("Glow");
    glow->transform()->SetParent(lamp->transform());
    glow->SetActive(false);  // shown later: it must already have the night look
    glow->AddComponent<MeshRenderer>()->SetSharedMaterial(&paint);
    // Only the root carries the switch; the head and the hidden glow have to be reached through
    // it.
    lamp->AddComponent<DayNightMatSwitch>()->m_useDayNightShader = true;
    lamp->SetActive(true);
    Frames(1);
    for (GameObject* go : {lamp, head, glow}) {
        EXPECT_EQ(Drawn(go)->shader()->program, ShaderProgram::Night) << go->name;
        EXPECT_EQ(Drawn(go)->color(), paint.color()) << go->name;
    }
    // The models show the night shader while the shared paint keeps the lit one, so each change
    // went to a copy.
    EXPECT_EQ(paint.shader()->program, ShaderProgram::Lit);
}

struct JoinLookCase {
    const char* name;
    bool night;
    ShaderProgram program;
};

class JoinLookTest : public LevelLookTest, public ::testing::WithParamInterface<JoinLookCase> {
protected:
    JoinLookTest() {
        // Types and asset kinds are registered before the test body loads the template, which
        // depends on them.
        RegisterProgramTypes();
        RegisterRenderAssetKinds(*content);
    }
};

// The shipped crowd-member template: a person waiting on a night level, and again once it
// joined with its joined material, shows the night shader on every model it has.
TEST_P(JoinLookTest, AMemberJoiningOnANightLevelTakesTheNightLook) {
    level->m_isNight = GetParam().night;
    // The cast gives null both when loading fails and when the asset is something else; the
    // assertion then prints the loader's first error.
    auto* member = dynamic_cast<Follower*>(content->Load("@prefabs/follower:Follower"));
    ASSERT_NE(member, nullptr) << content->FirstErrorText();
    Follower* person = Object::Instantiate(member, Vector3::zero, Quaternion::identity);
    Frames(1);
    // A failed ASSERT leaves only this lambda, so each call is wrapped in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    auto check = [&](const char* when) {
        const std::vector<Renderer*> models = person->gameObject()->GetComponentsInChildren<Renderer>(true);
        // Without this an object with no models would pass, because the loop below would check
        // nothing.
        ASSERT_FALSE(models.empty());
        for (const Renderer* r : models) EXPECT_EQ(r->sharedMaterial()->shader()->program, GetParam().program) << when;
    };
    ASSERT_NO_FATAL_FAILURE(check("waiting"));
    person->Init();
    LevelController::AddingHumanInCrowd(person);
    // Joining swaps in another material, which could bring the day shader back. Colours are
    // compared instead of pointers, because the drawn material may be a copy.
    EXPECT_EQ(person->m_skinnedMeshRenderer->sharedMaterial()->color(), person->m_JoinedMaterial->color()) << "joined colours";
    ASSERT_NO_FATAL_FAILURE(check("joined"));
}

// The day case makes sure the night shader follows the level's flag and isn't simply put on
// everyone.
INSTANTIATE_TEST_SUITE_P(Levels, JoinLookTest,
                         ::testing::Values(JoinLookCase{"Night", true, ShaderProgram::Night},
                                           JoinLookCase{"Day", false, ShaderProgram::Lit}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The two-colour backdrop ----

TEST_F(LevelLookTest, TheBackdropPaintsItsSpriteOrElseItsImageRedOverBlack) {
    Material sky(Shader::Builtin(ShaderProgram::Background));
    GameObject* sprite = GameObject::Create("Sky");
    sprite->SetActive(false);
    sprite->AddComponent<SpriteRenderer>()->SetSharedMaterial(&sky);
    auto* first = sprite->AddComponent<BGColor>();
    // Activated before the image, which makes the image's backdrop the later one and so the one
    // Instance() returns.
    sprite->SetActive(true);
    GameObject* image = GameObject::Create("Backdrop");
    image->SetActive(false);
    image->AddComponent<Image>()->SetSharedMaterial(&sky);
    auto* second = image->AddComponent<BGColor>();
    image->SetActive(true);

    EXPECT_EQ(BGColor::Instance(), second) << "the last one made";
    for (const BGColor* bg : {first, second}) {
        // Checked first, as the following lines read through the material and would crash on an
        // empty reference.
        ASSERT_TRUE(bg->mat);
        EXPECT_EQ(bg->mat->GetColor("_Color0"), Color(1, 0, 0, 1));
        EXPECT_EQ(bg->mat->GetColor("_Color1"), Color(0, 0, 0, 1));
        EXPECT_NE(bg->mat.get(), &sky) << "its own copy";
    }
    // The copy must also be in use: painting it would change nothing on screen if the renderer
    // still held the shared one.
    EXPECT_EQ(sprite->GetComponent<SpriteRenderer>()->sharedMaterial(), first->mat.get());
    EXPECT_EQ(image->GetComponent<Image>()->sharedMaterial(), second->mat.get());
    EXPECT_EQ(sky.GetColor("_Color0"), Color::white) << "the shared material is untouched";
}

}  // namespace
