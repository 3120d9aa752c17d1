/*
 * Tests how the level camera moves and how its view is fitted to the screen. The first fixture
 * puts a Camera and a CameraController on one object and drives frames of chosen length, so that
 * gliding, placing, saving and restoring can be checked by position and heading. The second sets a
 * screen resolution before adding a CameraScaler and reads back the field of view and the phone
 * checks. Both run on the engine fixture, and the cases that differ just in numbers are
 * value-parameterized.
 */
#include <memory>

#include "effects/EffectProc.h"
#include "effects/FxMoveTo.h"
#include "level/CameraController.h"
#include "level/CameraScaler.h"
#include "platform/render/Camera.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/EngineFixture.h"

// Test-local names stay in this file.
namespace {

class CameraControllerTest : public EngineTest {
protected:
    CameraControllerTest() {
        GameObject* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<Camera>();
        cam = go->AddComponent<CameraController>();
        Frames(1);  // the first frame takes the camera and the effect runner
    }

    // One frame of `seconds`, as a device at that frame rate would run it.
    void Frame(double seconds) {
        // The real time grows by the same amount as the step, so the two values given to the
        // engine agree on how long the frame was.
        realtime += seconds;
        engine.Step(seconds, realtime);
    }

    Camera* camera = nullptr;
    CameraController* cam = nullptr;
    // Running clock for Frame; it carries on from one call to the next within a test.
    double realtime = 10.0;
};

struct GlideCase {
    const char* name;
    double frameSeconds;
    float covered;  // share of the remaining distance covered in that frame
};

// Joins the camera fixture with the parameter interface, so the glide cases get the same camera as
// the plain tests.
class CameraControllerGlideTest : public CameraControllerTest, public ::testing::WithParamInterface<GlideCase> {};

// The share covered is 3 * frame time, applied to what is left and not to the whole way. At 30
// frames per second that is 0.1: the first frame reaches z = 10, the second covers a tenth of the
// remaining 90 and reaches 19, which is 100 * (1 - 0.9 * 0.9).
TEST_P(CameraControllerGlideTest, TheCameraCoversThreeTimesTheFrameTimeOfTheRemainingWay) {
    const Quaternion heading = Quaternion::Euler(35, 20, 0);
    // Placing the camera first gives the glide a known start and heading; the target set next has
    // a position only.
    cam->SetCamPos({0, 10, 0}, heading);
    cam->MoveCamPos({0, 10, 100});
    Frame(GetParam().frameSeconds);
    EXPECT_NEAR(cam->GetCamPos().z, 100.0f * GetParam().covered, 1e-3f);
    Frame(GetParam().frameSeconds);
    const float left = 1.0f - GetParam().covered;
    EXPECT_NEAR(cam->GetCamPos().z, 100.0f * (1.0f - left * left), 1e-3f);
    EXPECT_EQ(cam->GetCamRotation(), heading) << "gliding never turns the camera";
}

// A frame of 0.5 seconds would give a share of 1.5. The expected 1.0 shows that it is capped, so a
// long frame lands on the target and does not overshoot.
INSTANTIATE_TEST_SUITE_P(FrameRates, CameraControllerGlideTest,
                         ::testing::Values(GlideCase{"Thirty", 1.0 / 30, 0.1f}, GlideCase{"Sixty", 1.0 / 60, 0.05f},
                                           GlideCase{"LongFrame", 0.5, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two things can move the camera, its own glide and an effect run by the EffectProc on its object.
// Both are started here, and SetCamPos has to end both.
TEST_F(CameraControllerTest, PlacingTheCameraStopsTheGlideAndItsEffects) {
    cam->MoveCamPos({0, 0, 50});
    Frames(1);
    // Proves that the glide was really running; without it the stop checked below would mean
    // nothing.
    ASSERT_GT(cam->GetCamPos().z, 0.0f);
    EffectProc::GetProc(cam->gameObject())->AddEffect(std::make_unique<FxMoveTo>(Vector3(9, 9, 9), false, 5.0f, false));
    const Quaternion marker = Quaternion::Euler(40, -15, 0);
    cam->SetCamPos({5, 12, -3}, marker);
    EXPECT_FALSE(cam->proc->HasEffects());
    EXPECT_EQ(cam->GetCamPos(), Vector3(5, 12, -3));
    EXPECT_EQ(cam->GetCamRotation(), marker);
    // The old target at z = 50 and the effect's goal at (9, 9, 9) both differ from the new place,
    // so if either were still active the camera would drift within these frames.
    Frames(10);
    EXPECT_EQ(cam->GetCamPos(), Vector3(5, 12, -3)) << "no glide until the next target";
}

// Restoring has to do two things at once: jump back to the saved position and heading, and leave
// gliding switched on without a leftover target.
TEST_F(CameraControllerTest, TheCheckpointComesBackAtOnceAndTheGlideGoesOn) {
    const Quaternion stageOne = Quaternion::Euler(30, 10, 0);
    cam->SetCamPos({0, 15, 20}, stageOne);
    cam->SaveCamPos();
    // Moves and turns the camera away after the save and then gives it a far target, so the
    // restore has a position, a heading and a pending glide to undo.
    cam->SetCamPos({40, 15, 90}, Quaternion::Euler(30, 80, 0));
    cam->MoveCamPos({40, 15, 200});
    cam->RestoreCamPos();
    EXPECT_EQ(cam->GetCamPos(), Vector3(0, 15, 20));
    EXPECT_EQ(cam->GetCamRotation(), stageOne);
    EXPECT_TRUE(cam->m_smoothMove) << "gliding was on and stays on";
    // One frame is enough to show a surviving target: a glide towards (40, 15, 200) would already
    // have moved the camera.
    Frames(1);
    EXPECT_EQ(cam->GetCamPos(), Vector3(0, 15, 20)) << "the target from before the checkpoint is gone";
    cam->MoveCamPos({0, 15, 200});
    Frames(1);
    EXPECT_GT(cam->GetCamPos().z, 20.0f) << "the next target is glided to";
    EXPECT_EQ(cam->GetCamRotation(), stageOne);
}

TEST_F(CameraControllerTest, TheSkinShopProjectionAndTheLevelColourReachTheCamera) {
    cam->SetCamOrtographic();
    EXPECT_TRUE(camera->orthographic());
    cam->SetCamPerspective();
    EXPECT_FALSE(camera->orthographic());
    cam->SetCamColor(Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(camera->backgroundColor(), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(CameraController::Instance(), cam);
}

// One screen size with the field of view and the answers of the three phone checks expected for
// it.
struct ScreenCase {
    const char* name;
    int width, height;
    float fieldOfView;
    bool x, xr, xsMax;
};

class CameraScalerTest : public EngineTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The UI system is added to the engine in the constructor, before the test body creates the
    // camera.
    CameraScalerTest() { engine.AddSubsystem(std::make_unique<UiSystem>()); }
};

TEST_P(CameraScalerTest, TallScreensGetAFixedViewAndNotchedPhonesAreKnownInBothOrientations) {
    const ScreenCase& c = GetParam();
    // The resolution must be set before the scaler is added, because the results are read straight
    // after AddComponent with no frame in between.
    Screen::SetResolution(c.width, c.height);
    GameObject* go = GameObject::Create("Camera");
    // 60 is the starting value, so an ordinary screen that still reads 60 was left alone, while a
    // tall one is changed to 46.
    go->AddComponent<Camera>()->SetFieldOfView(60.0f);
    go->AddComponent<CameraScaler>();
    EXPECT_FLOAT_EQ(go->GetComponent<Camera>()->fieldOfView(), c.fieldOfView);
    // The width is the shorter side whichever way the device is held: 2340 x 1080 gives 1080.
    EXPECT_EQ(CameraScaler::ScreenWidth(), std::min(c.width, c.height));
    EXPECT_EQ(CameraScaler::isIPhoneX(), c.x);
    EXPECT_EQ(CameraScaler::isIPhoneXR(), c.xr);
    EXPECT_EQ(CameraScaler::isIPhoneXSMax(), c.xsMax);
    // The series check has to be true exactly when one of the three model checks is.
    EXPECT_EQ(CameraScaler::isIPhoneXSeries(), c.x || c.xr || c.xsMax);
}

// Height over width decides the view. 1920 / 1080 is about 1.78 and keeps 60, while 2000 / 1100,
// about 1.82, sits on the limit and already counts as tall. The turned cases swap the sides and
// expect the same answers. The phone checks need the exact resolution, so 1080 x 2340 is tall but
// none of the models.
INSTANTIATE_TEST_SUITE_P(Screens, CameraScalerTest,
                         ::testing::Values(ScreenCase{"Ordinary", 1080, 1920, 60, false, false, false},
                                           ScreenCase{"Tall", 1080, 2340, 46, false, false, false},
                                           ScreenCase{"TallTurned", 2340, 1080, 46, false, false, false},
                                           ScreenCase{"RatioExactlyLimit", 1100, 2000, 46, false, false, false},
                                           ScreenCase{"IPhoneX", 1125, 2436, 46, true, false, false},
                                           ScreenCase{"IPhoneXTurned", 2436, 1125, 46, true, false, false},
                                           ScreenCase{"IPhoneXR", 828, 1792, 46, false, true, false},
                                           ScreenCase{"IPhoneXSMax", 1242, 2688, 46, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
