/*
 * Checks that a fill set on a model reaches the material of its own mesh and of a mesh on a child
 * object. The fixture builds the model and its two fill points in code. The case suite then calls
 * SetCarFill directly, while the last test lets the first frame apply the values held in the
 * fields and afterwards swaps the shader back.
 */
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/CarUIFill.h"

namespace {

// A skin model of two meshes standing at height 10, its fill points at its feet and head.
class CarUIFillTest : public ScreensTest {
protected:
    CarUIFillTest() {
        assets->m_filledShader = Ref<Shader>(&fillShader);
        model = GameObject::Create("Model");
        model->transform()->SetPosition(Vector3(0, 10, 0));
        body = model->AddComponent<MeshRenderer>();
        GameObject* held = GameObject::Create("Held");
        held->transform()->SetParent(model->transform(), false);
        hand = held->AddComponent<MeshRenderer>();
        fill = model->AddComponent<CarUIFill>();
        // Local heights 0 and 2 on a model standing at 10 give world heights 10 and 12, the band
        // the first case expects.
        fill->m_fillMin = Point("Feet", 0.0f);
        fill->m_fillMax = Point("Head", 2.0f);
    }
    Transform* Point(const char* name, float height) {
        GameObject* go = GameObject::Create(name);
        // Parented before it is placed, so the height counts from the model's origin and not from
        // the world's.
        go->transform()->SetParent(model->transform(), false);
        go->transform()->SetLocalPosition(Vector3(0, height, 0));
        return go->transform();
    }

    Shader fillShader{"fill", ShaderProgram::Fill};
    GameObject* model = nullptr;
    MeshRenderer* body = nullptr;
    MeshRenderer* hand = nullptr;
    CarUIFill* fill = nullptr;
};

// A forced fill takes its band from neither point: both ends are 100 when opened and 100000000
// when locked.
struct FillCase {
    const char* name;
    float factor;
    bool forced, opened;
    float minY, maxY;
};

class CarUIFillCaseTest : public CarUIFillTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(CarUIFillCaseTest, EveryMeshGetsTheFillShaderTheShareAndTheBand) {
    const FillCase& c = GetParam();
    fill->SetCarFill(c.factor, c.forced, c.opened);
    // One mesh is on the model and one on its child, so a fill that handled the root alone would
    // fail here.
    for (MeshRenderer* mesh : {body, hand}) {
        EXPECT_EQ(mesh->material()->shader(), &fillShader) << mesh->gameObject()->name;
        EXPECT_FLOAT_EQ(mesh->material()->GetFloat("_Fill"), c.factor);
        EXPECT_FLOAT_EQ(mesh->material()->GetFloat("_MinY"), c.minY);
        EXPECT_FLOAT_EQ(mesh->material()->GetFloat("_MaxY"), c.maxY);
    }
    EXPECT_EQ(fill->m_mesh.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Fills, CarUIFillCaseTest,
                         ::testing::Values(FillCase{"WorldHeightsOfItsPoints", 0.25f, false, false, 10.0f, 12.0f},
                                           FillCase{"ForcedOpened", 1.0f, true, true, 100.0f, 100.0f},
                                           FillCase{"ForcedLocked", 0.0f, true, false, 100000000.0f, 100000000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarUIFillTest, TheFirstFrameAppliesTheEditorValuesAndTheDayShaderGoesBack) {
    Shader day{"day", ShaderProgram::Lit};
    assets->m_dayShader = Ref<Shader>(&day);
    // SetCarFill is not called in this test; the 0.5 has to reach the material within the single
    // frame.
    fill->m_fillFactor = 0.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(body->material()->GetFloat("_Fill"), 0.5f);
    fill->UseSandartMaterial();
    EXPECT_EQ(body->material()->shader(), &day);
    EXPECT_EQ(hand->material()->shader(), &day);
}

}  // namespace
