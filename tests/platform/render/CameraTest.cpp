/*
 * Checks the camera's mapping between world and screen points, in perspective and orthographic
 * view, and the choice of the main camera. Each test makes its cameras through the fixture and
 * compares pixel positions or camera pointers.
 */
#include "tests/platform/render/RenderFixture.h"

namespace {

TEST_F(RenderTest, WorldPointsLandWhereTheCameraSeesThem) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    // The view is 540 by 960 pixels, so its centre is (270, 480); z carries the distance in front
    // of the camera, not a pixel value.
    EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 0}), Vector3(270, 480, 10));
    // At 60 degrees of view the top edge at distance 10 is tan(30) * 10 up.
    const Vector3 top = cam->WorldToScreenPoint({0, std::tan(30.0f * 3.14159265f / 180) * 10, 0});
    EXPECT_NEAR(top.y, 960.0f, 0.05f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270.0f);  // right is right
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.0f);  // behind
}

struct RoundTrip {
    bool orthographic;
    Vector3 cameraAt;
    Vector3 world;
};

class CameraRoundTripTest : public RenderTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CameraRoundTripTest, ScreenToWorldUndoesWorldToScreen) {
    Camera* cam = MakeCamera(GetParam().cameraAt, {0, 0, 0});
    cam->SetOrthographic(GetParam().orthographic);
    const Vector3 screen = cam->WorldToScreenPoint(GetParam().world);
    // The depth in screen.z makes the way back possible: a pixel alone stands for a whole line of
    // world points.
    const Vector3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(Vector3::Distance(back, GetParam().world), 0.0f, 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Cases, CameraRoundTripTest,
                         ::testing::Values(RoundTrip{false, {0, 0, -10}, {1, 2, 3}}, RoundTrip{false, {4, 9, -12}, {-2, 0.5f, 1}},
                                           RoundTrip{true, {0, 0, -10}, {1, 2, 3}}, RoundTrip{true, {3, 5, -8}, {-1, 0, 2}}));

TEST_F(RenderTest, OrthographicSizeIsHalfTheViewsHeight) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(4);
    // With size 4, y = 4 lies on the top edge: 480 + 4 / 4 * 480 = 960, at any depth.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 0}).y, 960.0f, 0.05f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 4, 50}).y, 960.0f, 0.05f);  // no perspective
}

// The untagged camera is made first, so the tagged one wins by its tag and not by order. Disabling
// the component or deactivating its object takes a camera out of the choice, and with none left
// the result is null.
TEST_F(RenderTest, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
    Camera* plain = MakeCamera({0, 0, -10}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera({0, 0, -10}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
    plain->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
