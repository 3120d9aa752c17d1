/*
 * Checks the geometry of built-in models, of the person and of models read from content. Most
 * tests end in one winding helper, which compares each triangle with the normals of its corners;
 * sizes are checked through the bounds. Content models are found by name alone, so the fixtures
 * put an asset database into the engine and register the render kinds before a test asks for one.
 * One fixture reads the test data and another the game's own content.
 */
#include <string>
#include <vector>

#include "platform/content/AssetDatabase.h"
#include "platform/render/Mesh.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/RenderAssetLoader.h"
#include "platform/render/RenderTypes.h"
#include "tests/platform/EngineFixture.h"

namespace {

Vector3 At(const float* v) { return {v[0], v[1], v[2]}; }

// Every triangle winds clockwise seen from outside: its edge cross product points the way
// its corners' normals do. A wrong one is culled away in the window and shows as a hole.
void ExpectOutwardWinding(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Guards the loop, which reads indices in threes. A failed ASSERT leaves this helper but not
    // the test that called it.
    ASSERT_EQ(idx.size() % 3, 0u);
    int wrong = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vector3 a = At(v[idx[t]].position), b = At(v[idx[t + 1]].position), c = At(v[idx[t + 2]].position);
        const Vector3 n = At(v[idx[t]].normal) + At(v[idx[t + 1]].normal) + At(v[idx[t + 2]].normal);
        // With a = (0,0,0), b = (0,0,1) and c = (1,0,0) the cross product is (0,1,0), which agrees
        // with normals pointing up. Zero counts as wrong, so a triangle without area fails too.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << mesh.name();
}

struct PrimitiveCase {
    const char* name;
    Vector3 min, max;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, HasTheReferenceSizeAndFacesOutwards) {
    const Model* m = ModelLibrary::Builtin(GetParam().name);
    ASSERT_NE(m, nullptr);
    // Must hold before the part is read: a built-in shape is a single part.
    ASSERT_EQ(m->parts().size(), 1u);
    const Mesh& mesh = *m->parts()[0].mesh;
    EXPECT_FALSE(mesh.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh.boundsMin()[i], GetParam().min[i], 1e-4f) << GetParam().name << " axis " << i;
        EXPECT_NEAR(mesh.boundsMax()[i], GetParam().max[i], 1e-4f) << GetParam().name << " axis " << i;
    }
    ExpectOutwardWinding(mesh);
}
// Capsule and cylinder are 2 high, the plane is 10 x 10 and lies flat, the quad stands upright in
// x and y, and the cone has its base at y = 0 rather than its middle.
INSTANTIATE_TEST_SUITE_P(Builtins, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"plane", {-5, 0, -5}, {5, 0, 5}},
                                           PrimitiveCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                           PrimitiveCase{"cone", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}}));

TEST(ModelTest, ThePersonHasAMeshForEveryBoneThatFacesOutwards) {
    const Model& person = ModelLibrary::Person();
    EXPECT_TRUE(person.posed());
    std::vector<int> bones;
    for (const Model::Part& p : person.parts()) {
        bones.push_back(p.bone);
        ExpectOutwardWinding(*p.mesh);
    }
    // Compares the whole list, so a bone that is missing, doubled or out of order fails.
    EXPECT_EQ(bones, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(ModelTest, AMirroredPlacementStillFacesOutwards) {
    Mesh mesh("mirrored");
    // A scale with one negative axis mirrors the shape and turns its triangles inside out. The
    // mesh has to reverse their corner order to make up for it; both placements here have a
    // negative determinant (-2 and -3).
    mesh.AddBox(Matrix4x4::Scale({-1, 2, 1}), {});
    mesh.AddCylinder(Matrix4x4::Scale({1, 1, -3}), {});
    ExpectOutwardWinding(mesh);
}

TEST(ModelTest, UnknownNamesFindNothingWithoutContent) {
    EXPECT_EQ(ModelLibrary::Builtin("dragon"), nullptr);
    // No database is set up in this test, so a lookup that goes on to content must cope with
    // finding none.
    EXPECT_EQ(ModelLibrary::Find("dragon"), nullptr);
}

class ModelContentTest : public EngineTest {
protected:
    ModelContentTest() : database(engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_TEST_DATA_DIR "/render"))) {
        RegisterRenderAssetKinds(*database);
    }
    AssetDatabase* database;
};

TEST_F(ModelContentTest, AContentModelBakesItsShapesIntoOneMesh) {
    const Model* m = ModelLibrary::Find("van");
    ASSERT_NE(m, nullptr) << database->FirstErrorText();
    // The shapes of the file end up in a single part, so the checks below tell them apart by
    // vertex data.
    ASSERT_EQ(m->parts().size(), 1u);
    const Mesh& mesh = *m->parts()[0].mesh;
    ExpectOutwardWinding(mesh);
    // The body box is 2 wide, lifted 0.5; the lamp glows and keeps its own colour.
    EXPECT_NEAR(m->boundsMin().x, -1.0f, 1e-4f);
    EXPECT_NEAR(m->boundsMax().y, 1.5f, 1e-4f);
    int glowing = 0, untinted = 0;
    // Each comparison adds 0 or 1. A vertex colour whose fourth channel is exactly 0 counts as
    // untinted.
    for (const MeshVertex& v : mesh.vertices()) {
        glowing += v.emissive > 0.5f;
        untinted += v.color[3] == 0.0f;
    }
    EXPECT_EQ(glowing, 24);   // one box: 6 faces x 4 corners
    EXPECT_EQ(untinted, 24);
}

TEST_F(ModelContentTest, ABadPartIsNamedByItsPath) {
    std::vector<ContentError> errors;
    std::unique_ptr<Object> m(RenderAssetLoader::LoadModel(
        *database, "models/x", R"({"parts": [{"shape": "box"}, {"shape": "torus", "scale": [1, 2]}]})", errors));
    EXPECT_EQ(m, nullptr);
    // Two errors from one part show that loading reads on after the first fault. The scale has two
    // numbers instead of three, the shape name is unknown, and the good box at index 0 adds
    // nothing.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].path, "/parts/1/scale");
    EXPECT_EQ(errors[1].path, "/parts/1/shape");
}

class GameModelsTest : public EngineTest {
protected:
    // Reads the content in the source tree, so a change to one of the models or shaders named
    // below can fail this test without any code changing.
    GameModelsTest() : database(engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_SOURCE_CONTENT_DIR))) {
        RegisterRenderAssetKinds(*database);
    }
    AssetDatabase* database;
};

TEST_F(GameModelsTest, TheGamesPropModelsLoadAndFaceOutwards) {
    for (const char* name : {"car", "police_car", "helicopter", "helicopter_rotor", "building"}) {
        const Model* m = ModelLibrary::Find(name);
        ASSERT_NE(m, nullptr) << name << ": " << database->FirstErrorText();
        ExpectOutwardWinding(*m->parts()[0].mesh);
        EXPECT_GT(m->boundsMax().y, m->boundsMin().y) << name;
    }
    // EXPECT rather than ASSERT lets the loop go on, so one run names each shader that does not
    // load.
    for (const char* name : {"@shaders/day", "@shaders/night", "@shaders/fill", "@shaders/background", "@shaders/unlit"})
        EXPECT_NE(database->Load(name), nullptr) << name << ": " << database->FirstErrorText();
}

}  // namespace
