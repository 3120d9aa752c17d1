#include <vector>

#include "platform/render/PointerTracker.h"
#include "tests/platform/EngineFixture.h"

namespace {

// A 270 x 480 point window drawn at twice the pixels (a high-DPI screen).
class PointerTrackerTest : public ::testing::Test {
protected:
    PointerTrackerTest() {
        tracker.SetSizes(270, 480, 540, 960);
        tracker.onPointer = [this](const PointerEvent& e) { events.push_back(e); };
    }
    PointerTracker tracker;
    std::vector<PointerEvent> events;
};

TEST_F(PointerTrackerTest, TheMouseBecomesDownDragUpInPixelsFromTheBottomLeft) {
    tracker.MouseMove(10, 10);  // no button: nothing
    tracker.MouseDown(10, 20);
    tracker.MouseMove(10, 20);  // did not move: nothing
    tracker.MouseMove(100, 400);
    tracker.MouseUp(110, 470);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[0].position, Vector2(20, 920));
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Drag);
    EXPECT_EQ(events[1].position, Vector2(200, 160));
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(events[2].position, Vector2(220, 20));
    EXPECT_FALSE(tracker.pressed());
}

TEST_F(PointerTrackerTest, OnlyTheFirstTouchIsTracked) {
    tracker.FingerDown(7, 0.5f, 0.5f);
    tracker.FingerDown(8, 0.1f, 0.1f);  // a second finger: ignored
    tracker.MouseDown(5, 5);            // and the mouse too
    tracker.FingerMove(8, 0.2f, 0.2f);
    tracker.FingerMove(7, 0.25f, 0.75f);
    tracker.FingerUp(8, 0.2f, 0.2f);
    EXPECT_TRUE(tracker.pressed());
    tracker.FingerUp(7, 0.25f, 0.75f);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].position, Vector2(270, 480));
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Drag);
    EXPECT_EQ(events[1].position, Vector2(135, 240));
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
    tracker.FingerDown(8, 0.0f, 1.0f);  // free again: a new touch is taken
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].position, Vector2(0, 0));
}

TEST_F(PointerTrackerTest, LosingTheWindowLiftsAHeldPointerWhereItWas) {
    tracker.MouseDown(50, 50);
    tracker.MouseMove(60, 50);
    tracker.Cancel();
    tracker.Cancel();  // once
    tracker.MouseUp(60, 50);  // the release that follows is not a second up
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(events[2].position, Vector2(120, 860));
}

}  // namespace
