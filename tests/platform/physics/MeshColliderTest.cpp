/*
 * Checks that a MeshCollider takes its hull from the model shown by the MeshRenderer on the same
 * object, that points given by hand replace that hull, and that a unit cube stands in when there
 * is no model. The shape is judged from outside, by the height at which a dropped body rests and
 * by the distance at which rays hit.
 */
#include <cmath>

#include "platform/content/AssetDatabase.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace {

// The plank model (tests/data/physics/models/plank.json) is 2 wide, 0.4 high and 1 deep
// around its origin; a unit cube in its place would stand 1 high.
class MeshColliderTest : public PhysicsTest {
protected:
    // The base constructor has already added the physics world. The asset kinds are registered
    // here so that they are known before a test names a mesh.
    MeshColliderTest() {
        auto* db = engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_TEST_DATA_DIR "/physics"));
        RegisterRenderAssetKinds(*db);
    }

    // The collider is added before the renderer has its mesh, so these tests also need the hull to
    // follow a model that is set later.
    static GameObject* Plank(const Vector3& position, const Vector3& euler) {
        GameObject* go = Make("Plank", position);
        go->transform()->SetRotation(Quaternion::Euler(euler));
        go->AddComponent<MeshCollider>();
        go->AddComponent<MeshRenderer>()->SetMesh("plank");
        return go;
    }
};

struct RestCase {
    const char* label;
    Vector3 euler;        // as dropped
    // Half the plank's extent along the upward axis: 0.4 / 2 = 0.2 on the broad face, 2 / 2 = 1.0
    // on the narrow side.
    float restHeight;     // of the origin, once at rest
    Vector3 upAxis;       // the plank's own axis that ends up pointing up (either way)
};

class DroppedPlankTest : public MeshColliderTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(DroppedPlankTest, ComesToRestOnTheFaceOfItsModel) {
    Ground();
    GameObject* plank = Plank({0, 2.0f, 0}, GetParam().euler);
    AddBody(plank)->SetMass(2.0f);
    Steps(200);

    const Transform* t = plank->transform();
    // Bullet keeps its margin (1 cm) between the hull and the floor.
    EXPECT_NEAR(t->position().y, GetParam().restHeight, 0.03f) << GetParam().label;
    const Vector3 axis = t->rotation() * GetParam().upAxis;
    // A cosine of 0.99 allows a tilt of about 8 degrees.
    EXPECT_GT(std::fabs(axis.y), 0.99f) << GetParam().label << ": lies flat on that face";
}

// Both drops start 5 degrees off their resting pose. On its narrow side the plank is 2 high on a
// base 0.4 wide and tips over only beyond atan(0.2 / 1.0), about 11 degrees, so it should rock
// back upright.
INSTANTIATE_TEST_SUITE_P(Faces, DroppedPlankTest,
                         ::testing::Values(RestCase{"broad face", {0, 0, 5}, 0.2f, Vector3::up},
                                           RestCase{"narrow side", {0, 0, 85}, 1.0f, Vector3::right}),
                         [](const ::testing::TestParamInfo<RestCase>& info) {
                             // GoogleTest does not accept spaces in test names, so "broad face"
                             // becomes "broad_face".
                             std::string name = info.param.label;
                             for (char& c : name) c = c == ' ' ? '_' : c;
                             return name;
                         });

TEST_F(MeshColliderTest, RaysHitTheModelsHullAndGivenPointsStillWin) {
    Plank({0, 0, 0}, {0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down, hit));
    // A unit cube would be hit at 4.5 from here and from the side; the plank gives 4.8 and 4.0.
    EXPECT_NEAR(hit.distance, 5.0f - 0.2f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, Vector3::right, hit));
    EXPECT_NEAR(hit.distance, 5.0f - 1.0f, 1e-3f);

    GameObject* pointed = Plank({10, 0, 0}, {0, 0, 0});
    // A prism with its ridge at y = 3. The ray from y = 5 then travels 2.0, where the plank's hull
    // would give 4.8.
    pointed->GetComponent<MeshCollider>()->SetPoints({{-0.5f, -3, -0.5f}, {0.5f, -3, -0.5f}, {0, 3, -0.5f},
                                                      {-0.5f, -3, 0.5f}, {0.5f, -3, 0.5f}, {0, 3, 0.5f}});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::down, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
}

// No renderer is added, so there is no mesh to take a hull from.
TEST_F(MeshColliderTest, WithoutAModelItIsTheUnitCube) {
    Ground();
    GameObject* box = Make("Box", {0, 2.0f, 0});
    box->AddComponent<MeshCollider>();
    AddBody(box);
    Steps(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
}

}  // namespace
