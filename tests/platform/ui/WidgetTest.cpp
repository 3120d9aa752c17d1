/*
 * Drives buttons, toggles and sliders through the event system with pointer positions in screen
 * pixels, and checks what they call and show. The fixture puts a Menu on an object apart from the
 * canvas; its handlers append their names to one list, so a test can compare which calls ran and
 * in what order. Layout sizes are canvas units, two to a pixel on this screen, so a 400-unit
 * slider covers 200 pixels. Parameterised cases cover ways to lock a button and the limits of
 * slider values.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

// A window controller whose handlers buttons name in content.
class Menu : public Behaviour {
public:
    static void Reflect(ClassBuilder& r) { r.Method("onClickNext", &Menu::onClickNext).Method("onClickMute", &Menu::onClickMute); }
    void onClickNext() { calls.push_back("onClickNext"); }
    void onClickMute() { calls.push_back("onClickMute"); }
    std::vector<std::string> calls;
};

// Something else on the controller's object, without those methods.
class Decoration : public Behaviour {};

class WidgetTest : public UiTest {
public:
    WidgetTest() {
        canvas = MakeCanvas();
        GameObject* controller = GameObject::Create("UI");
        // Decoration comes first on the object, so a binding to the object has to look past it for
        // the component with the method.
        controller->AddComponent<Decoration>();
        menu = controller->AddComponent<Menu>();
    }
    template <class T>
    T* Widget(const std::string& name, Vector2 position, Vector2 size) {
        // Panel adds the Image that takes the presses; T goes on the same object.
        return Panel(canvas, name, position, size)->gameObject()->AddComponent<T>();
    }
    Canvas* canvas;
    Menu* menu;
    // Centre of the 540 x 960 screen in pixels, where a widget at position {0, 0} lies.
    static constexpr Vector2 kMiddle{270, 480};
};

TEST_F(WidgetTest, ButtonBoundByNameCallsTheMethodThenTheListeners) {
    auto* next = Widget<Button>("Next", {0, 0}, {300, 120});
    next->AddPersistentCall(menu->gameObject(), "onClickNext");  // the object: its component that has the method
    next->AddPersistentCall(menu, "onClickMute");                // one component
    next->onClick.AddListener([&] { menu->calls.push_back("listener"); });
    Click(kMiddle);
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"onClickNext", "onClickMute", "listener"}));
}

struct LockCase {
    const char* name;
    std::function<void(Button*)> lock;
};

class LockedButtonTest : public WidgetTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedButtonTest, ALockedButtonCallsNothing) {
    auto* next = Widget<Button>("Next", {0, 0}, {300, 120});
    next->AddPersistentCall(menu, "onClickNext");
    GetParam().lock(next);
    // A click comes through the event system while Press() calls the button directly; the lock
    // must stop both.
    Click(kMiddle);
    next->Press();
    EXPECT_TRUE(menu->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockedButtonTest,
    ::testing::Values(LockCase{"NotInteractable", [](Button* b) { b->SetInteractable(false); }},
                      LockCase{"Disabled", [](Button* b) { b->SetEnabled(false); }},
                      LockCase{"GroupAboveNotInteractable",
                               [](Button* b) { b->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, ABindingToAnUnknownMethodIsReportedAndSkipped) {
    LoggedErrors errors;
    GameObject* go = GameObject::Create("Broken");
    // Kept inactive while both bindings are added, because they are checked in Awake, which waits
    // for the object to be activated.
    go->SetActive(false);
    go->transform()->SetParent(canvas->transform(), false);
    go->AddComponent<Image>();
    auto* broken = go->AddComponent<Button>();
    broken->AddPersistentCall(menu->gameObject(), "onClickNxet");
    broken->AddPersistentCall(menu->gameObject(), "onClickNext");
    go->SetActive(true);  // Awake checks the bindings
    EXPECT_TRUE(errors.Contains("onClickNxet")) << (errors.lines.empty() ? "" : errors.lines[0]);
    // The bad binding is skipped by itself: the one added after it still runs.
    broken->Press();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"onClickNext"}));
}

TEST_F(WidgetTest, ToggleFlipsOnClickShowsItsGraphicAndTellsChanges) {
    auto* mute = Widget<Toggle>("Mute", {0, 0}, {100, 100});
    Image* check = Panel(mute, "Check", {0, 0}, {80, 80});
    // Otherwise the check image, drawn over the toggle, would be the one hit by the click.
    check->SetRaycastTarget(false);
    mute->SetGraphic(check);
    // Starts the toggle off before anyone listens, so the first click turns it on and heard begins
    // with true.
    mute->SetIsOnWithoutNotify(false);
    mute->AddPersistentCall(menu, "onClickMute");
    std::vector<bool> heard;
    mute->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    EXPECT_EQ(check->rendererColor().a, 0.0f);
    Click(kMiddle);
    EXPECT_TRUE(mute->isOn());
    EXPECT_EQ(check->rendererColor().a, 1.0f);
    mute->SetIsOn(true);  // no change, nobody told
    Click(kMiddle);
    EXPECT_FALSE(mute->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // The bound method runs on both changes, on and off, though it is given no value.
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"onClickMute", "onClickMute"}));
}

TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    auto* left = Widget<Toggle>("Left", {-200, 0}, {100, 100});
    auto* right = Widget<Toggle>("Right", {200, 0}, {100, 100});
    left->SetGroup(group);
    // Left is on without being set. Right is turned off before it joins, so the group is not
    // handed two toggles that are on.
    right->SetIsOnWithoutNotify(false);
    right->SetGroup(group);
    ASSERT_TRUE(left->isOn());

    // 200 units right of the middle is 100 pixels: 270 + 100 = 370.
    Click({370, 480});  // on Right
    EXPECT_TRUE(right->isOn());
    EXPECT_FALSE(left->isOn());
    Click({370, 480});  // the one that is on cannot switch the group off
    EXPECT_TRUE(right->isOn());
    group->SetAllowSwitchOff(true);
    Click({370, 480});
    EXPECT_FALSE(right->isOn());
    EXPECT_FALSE(left->isOn());
}

struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float set, expected;
};

class SliderValueTest : public WidgetTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValueTest, ValueIsClampedAndRounded) {
    const SliderCase& c = GetParam();
    auto* slider = Widget<Slider>("Slider", {0, 0}, {400, 40});
    slider->SetWholeNumbers(c.whole);
    // The range goes in before the value, so the value is clamped to the case's own limits: with 2
    // to 10, -2 becomes 2.
    slider->SetMaxValue(c.max);
    slider->SetMinValue(c.min);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, SliderValueTest,
                         ::testing::Values(SliderCase{"Inside", 0, 10, false, 2.5f, 2.5f},
                                           SliderCase{"Rounded", 0, 10, true, 3.6f, 4.0f},
                                           SliderCase{"BelowMin", 2, 10, false, -2.0f, 2.0f},
                                           SliderCase{"AboveMax", 0, 10, true, 12.0f, 10.0f},
                                           SliderCase{"HealthBarRange", 0, 250, false, 180.0f, 180.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A slider 400 units (200 pixels) wide in the middle, with a fill area, a fill and a handle.
TEST_F(WidgetTest, SliderFollowsTheFingerAndMovesItsFill) {
    auto* slider = Widget<Slider>("Slider", {0, 0}, {400, 40});
    RectTransform* area = Element(slider, "Fill Area", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* fill = Element(area, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
    slider->SetFillRect(fill);
    // Set before the listener is added, so heard records only what the pointer changes.
    slider->SetMaxValue(100);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // The slider spans x = 170 to 370, so 220 is 50 of its 200 pixels: 25 out of 100, and the
    // fill's right anchor moves to 0.25.
    events().PointerDown({170 + 50, 480});  // a quarter along
    EXPECT_NEAR(slider->value(), 25.0f, 1e-3f);
    EXPECT_NEAR(fill->anchorMax().x, 0.25f, 1e-5f);
    // 53 of 200 pixels gives 26.5.
    events().PointerMove({170 + 53, 480});  // drags start at once, no threshold
    EXPECT_NEAR(slider->value(), 26.5f, 1e-3f);
    events().PointerMove({500, 480});  // past the end
    events().PointerUp({500, 480});
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    EXPECT_NEAR(ScreenRect(fill).xMax(), 370.0f, 1e-3f);
    // The three are 25, 26.5 and 100; the release at the same place changes nothing and is not
    // heard.
    EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
}  // namespace uitest
