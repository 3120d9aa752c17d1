/*
 * Asks the event system which object lies on top at a screen point and compares its name. The
 * fixture stacks a front panel on its parent, the back panel. The table cases each alter that
 * scene in one way and probe the middle of the screen; the remaining tests probe points near the
 * edges and around a rotated panel. The answer shows how far a change reaches: "Back" means only
 * the front was passed over, "nothing" that both were.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

// A window: a big back panel, a small front panel drawn over its middle, and a corner
// button elsewhere. The screen is 540 x 960 at half scale, so the middle is (270, 480).
class HitTestTest : public UiTest {
public:
    // In pixels Back covers x 70 to 470 and y 280 to 680. Front is its child, so settings on
    // Back's object can affect both.
    HitTestTest() {
        canvas = MakeCanvas();
        back = Panel(canvas, "Back", {0, 0}, {800, 800});
        front = Panel(back, "Front", {0, 0}, {200, 200});
    }
    std::string HitName(Vector2 at) {
        GameObject* hit = events().RaycastTop(at);
        // A miss gets a name of its own, so hits and misses are compared in the same way and a
        // null hit is not dereferenced.
        return hit ? hit->name : "nothing";
    }

    Canvas* canvas;
    Image* back;
    Image* front;
};

// The change works on the fixture from outside the class, which is why the fixture's members are
// public.
struct HitCase {
    const char* name;
    std::function<void(HitTestTest&)> change;
    const char* expected;  // at the middle of the screen
};

class HitCaseTest : public HitTestTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitCaseTest, TopmostTargetUnderThePointer) {
    // Has to run before the probe, since it sets up the scene being tested. An empty change tests
    // the fixture as built.
    GetParam().change(*this);
    EXPECT_EQ(HitName({270, 480}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HitCaseTest,
    ::testing::Values(
        HitCase{"FrontIsOnTop", [](HitTestTest&) {}, "Front"},
        HitCase{"NotARaycastTarget", [](HitTestTest& t) { t.front->SetRaycastTarget(false); }, "Back"},
        HitCase{"InactiveObject", [](HitTestTest& t) { t.front->gameObject()->SetActive(false); }, "Back"},
        HitCase{"DisabledGraphic", [](HitTestTest& t) { t.front->SetEnabled(false); }, "Back"},
        HitCase{"InvisibleStillTakesThePointer", [](HitTestTest& t) { t.front->SetColor(Color::clear); }, "Front"},
        HitCase{"GroupLetsThePointerThrough",
                [](HitTestTest& t) { t.front->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Back"},
        HitCase{"GroupAboveLetsEverythingThrough",
                [](HitTestTest& t) { t.back->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "nothing"},
        HitCase{"ChildGroupCannotBlockAgain",
                [](HitTestTest& t) {
                    t.back->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
                    // A new group on the child blocks raycasts by default, but that does not undo
                    // the false set above it: every group up the tree has to agree.
                    t.front->gameObject()->AddComponent<CanvasGroup>();
                },
                "nothing"},
        HitCase{"IgnoringParentGroupsBlocksAgain",
                [](HitTestTest& t) {
                    t.back->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
                    // Ignoring the parents cuts the chain at this group, so only its own setting
                    // counts. Back stays transparent to the pointer, but Front is hit again.
                    t.front->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
                },
                "Front"},
        HitCase{"DisabledGroupHasNoEffect",
                [](HitTestTest& t) {
                    auto* g = t.front->gameObject()->AddComponent<CanvasGroup>();
                    g->SetBlocksRaycasts(false);
                    // With the component disabled its false no longer counts, and Front is hit as
                    // if there were no group.
                    g->SetEnabled(false);
                },
                "Front"},
        HitCase{"NonInteractableStillBlocks",
                [](HitTestTest& t) { t.front->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); }, "Front"},
        HitCase{"ClippedAwayByAMask",
                [](HitTestTest& t) {
                    // A mask over the left part of the screen only: the front panel's middle is cut off.
                    RectTransform* mask = t.Element(t.canvas, "Mask", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {300, 0});
                    mask->gameObject()->AddComponent<RectMask2D>();
                    t.front->transform()->SetParent(mask->transform(), false);
                },
                "Back"},
        HitCase{"LaterSiblingDrawsOver",
                [](HitTestTest& t) { t.Panel(t.back, "Later", {0, 0}, {100, 100}); }, "Later"},
        HitCase{"HigherSortingOrderCanvasOnTop",
                [](HitTestTest& t) {
                    Canvas* popup = t.MakeCanvas("Popup", 5);
                    t.Panel(popup, "Popup panel", {0, 0}, {50, 50});
                    // Created last but sorted lowest. It must lose to the popup, so the sorting
                    // order decides and not the order of creation.
                    Canvas* under = t.MakeCanvas("Under", -5);
                    t.Panel(under, "Under panel", {0, 0}, {50, 50});
                },
                "Popup panel"},
        HitCase{"DisabledCanvasIsGone", [](HitTestTest& t) { t.canvas->SetEnabled(false); }, "nothing"},
        HitCase{"RotatedPanelHitInItsOwnShape",
                [](HitTestTest& t) {
                    // A thin bar turned 90 degrees covers the middle vertically only.
                    t.front->GetComponent<RectTransform>()->SetSizeDelta({400, 20});
                    t.front->transform()->SetLocalEulerAngles({0, 0, 90});
                    t.back->SetRaycastTarget(false);
                },
                "Front"}),
    [](const auto& info) { return std::string(info.param.name); });

// The middle lies inside the bar whether it is turned or not, so these probes are taken 90 pixels
// from it. Turned, the bar covers x 265 to 275 and y 380 to 580: (270, 570) is in and (360, 480)
// is out. Without the rotation the two answers would swap.
TEST_F(HitTestTest, RotatedPanelMissesOutsideItsShape) {
    front->GetComponent<RectTransform>()->SetSizeDelta({400, 20});  // 200 x 10 pixels
    front->transform()->SetLocalEulerAngles({0, 0, 90});
    // Takes Back out of the way, as it would otherwise be hit at both points.
    back->SetRaycastTarget(false);
    EXPECT_EQ(HitName({270, 480 + 90}), "Front");
    EXPECT_EQ(HitName({270 + 90, 480}), "nothing");
}

TEST_F(HitTestTest, EdgesOfTheRect) {
    // Front spans 100 x 100 pixels around the middle.
    EXPECT_EQ(HitName({221, 480}), "Front");
    // Front's left edge is at x = 220 and its top at y = 530. The probes stay a pixel to either
    // side, so the result on the edge itself is left open.
    EXPECT_EQ(HitName({219, 480}), "Back");
    EXPECT_EQ(HitName({270, 529}), "Front");
    EXPECT_EQ(HitName({270, 531}), "Back");
    // Outside Back as well, whose lower-left corner is at (70, 280).
    EXPECT_EQ(HitName({10, 10}), "nothing");
}

}  // namespace
}  // namespace uitest
