/*
 * Feeds pointer calls to the event system and checks which handlers hear them, in what order and
 * with what positions. Listener and Stick write what they receive into logs, and most tests
 * compare a whole log, so a missing, extra or reordered event fails. The fixtures cover clicks
 * between two panels, drags on a full-screen area, and selection of buttons. Pointer positions are
 * screen pixels, while panels are placed in canvas units at half scale. Down, move and up calls
 * have to come in that order for a press to be followed through.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/Button.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiFixture.h"

namespace uitest {
namespace {

// Whole-number floats print without a decimal point, so {118, 100} becomes "118,100" and the
// expected logs stay short.
std::string Fmt(Vector2 v) {
    std::ostringstream out;
    out << v.x << "," << v.y;
    return out.str();
}

// Writes every pointer event it hears into a shared log.
class Listener : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override { log->push_back("down " + gameObject()->name); }
    void OnPointerUp(PointerEventData&) override { log->push_back("up " + gameObject()->name); }
    void OnPointerClick(PointerEventData&) override { log->push_back("click " + gameObject()->name); }
    // Borrowed from the fixture. It has to be set before the first event arrives, since the
    // handlers use it unchecked.
    std::vector<std::string>* log = nullptr;
};

// The game's touch stick in miniature: where the finger went down and the drag's deflection,
// a third of the screen width giving length 1.
class Stick : public Behaviour,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData& e) override {
        pressed = true;
        start = e.position;
        // Clears the deflection of an earlier drag, so a new touch starts from rest.
        input = Vector2::zero;
        log.push_back("down " + Fmt(e.position));
    }
    void OnBeginDrag(PointerEventData& e) override { log.push_back("begin " + Fmt(e.position)); }
    void OnDrag(PointerEventData& e) override {
        // Measured from the press point, not from the last move: a finger 18 pixels to the right
        // on a 540-pixel screen gives 18 * 3 / 540 = 0.1. The length is not capped at 1.
        input = (e.position - start) * 3.0f / static_cast<float>(Screen::width());
        log.push_back("drag " + Fmt(e.position) + " delta " + Fmt(e.delta) + " from " + Fmt(e.pressPosition));
    }
    // Only logs; the deflection has already been reset by OnPointerUp, which comes before the end
    // of the drag.
    void OnEndDrag(PointerEventData& e) override { log.push_back("end " + Fmt(e.position)); }
    void OnPointerUp(PointerEventData& e) override {
        pressed = false;
        input = Vector2::zero;
        log.push_back("up " + Fmt(e.position));
    }
    bool pressed = false;
    Vector2 start, input;
    std::vector<std::string> log;
};

// Two listening panels side by side, A left of the middle and B right of it, and a plain
// label inside A without handlers of its own.
class ClickTest : public UiTest {
public:
    ClickTest() {
        Canvas* canvas = MakeCanvas();
        // In pixels A is centred on (170, 480) and B on (370, 480), each 150 wide, which leaves a
        // 50-pixel gap around the middle.
        a = Panel(canvas, "A", {-200, 0}, {300, 300})->gameObject();
        b = Panel(canvas, "B", {200, 0}, {300, 300})->gameObject();
        // The label sits on A's centre, so a pointer at kOnA lands on the label first and reaches
        // A only through its parent.
        Panel(a->transform()->GetComponent<RectTransform>(), "Label", {0, 0}, {100, 50});
        for (GameObject* go : {a, b}) go->AddComponent<Listener>()->log = &log;
    }
    GameObject* a;
    GameObject* b;
    std::vector<std::string> log;
    // The first two are the panel centres; the third lies above both panels, whose top edge is at
    // y = 555.
    static constexpr Vector2 kOnA{170, 480}, kOnB{370, 480}, kOnNothing{270, 900};
};

struct ClickCase {
    const char* name;
    std::vector<Vector2> path;  // down at the first point, moves, up at the last
    std::vector<std::string> expected;
};

class ClickCaseTest : public ClickTest, public ::testing::WithParamInterface<ClickCase> {};

// Plays the first point as the press, the last as the release and those between as moves. The path
// must not be empty; with two points the loop does nothing.
TEST_P(ClickCaseTest, ClickNeedsDownAndUpOnTheSameElement) {
    const auto& path = GetParam().path;
    events().PointerDown(path.front());
    // Written as i + 1 < size because size() - 1 is unsigned and would wrap around for an empty
    // path.
    for (size_t i = 1; i + 1 < path.size(); ++i) events().PointerMove(path[i]);
    events().PointerUp(path.back());
    EXPECT_EQ(log, GetParam().expected);
}

// Releasing over B sends "up" to A, which took the press, and a click to neither. Wandering off
// and back still clicks, because only the elements under the press and the release count. A press
// on nothing leaves the later release without a receiver.
INSTANTIATE_TEST_SUITE_P(
    Paths, ClickCaseTest,
    ::testing::Values(ClickCase{"DownAndUpOnA", {ClickTest::kOnA, ClickTest::kOnA}, {"down A", "up A", "click A"}},
                      ClickCase{"UpOnB", {ClickTest::kOnA, ClickTest::kOnB}, {"down A", "up A"}},
                      ClickCase{"WanderOffAndBack", {ClickTest::kOnA, ClickTest::kOnB, ClickTest::kOnNothing, ClickTest::kOnA},
                                {"down A", "up A", "click A"}},
                      ClickCase{"DownOnNothing", {ClickTest::kOnNothing, ClickTest::kOnA}, {}},
                      ClickCase{"OnTheLabelReachesItsParent", {{170, 480}, {175, 482}}, {"down A", "up A", "click A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClickTest, PressGoesToTheObjectThatTookItEvenAfterItMoved) {
    events().PointerDown(kOnA);
    // The panel's centre goes to (370, 780), so nothing is under the finger any more. The release
    // still goes to A as the holder of the press, but there is no click.
    a->GetComponent<RectTransform>()->SetAnchoredPosition({200, 600});  // away from the finger
    events().PointerUp(kOnA);
    EXPECT_EQ(log, (std::vector<std::string>{"down A", "up A"}));
}

TEST_F(ClickTest, DeactivatedListenerHearsNothingMore) {
    events().PointerDown(kOnA);
    // Switching the object off in the middle of a press withholds both the "up" and the click.
    a->SetActive(false);
    events().PointerUp(kOnA);
    EXPECT_EQ(log, (std::vector<std::string>{"down A"}));
}

TEST_F(ClickTest, OnlyTheFirstPointerIsTracked) {
    events().PointerDown(kOnA, 0);
    // Pointer 0 is still down, so pointer 1 is ignored entirely: B logs nothing, and A's click is
    // not disturbed.
    events().PointerDown(kOnB, 1);
    events().PointerUp(kOnB, 1);
    events().PointerUp(kOnA, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"down A", "up A", "click A"}));
}

class DragTest : public UiTest {
public:
    DragTest() {
        Canvas* canvas = MakeCanvas();
        // The stick area covers the screen, invisible.
        Image* area = Panel(canvas, "StickArea", {0, 0}, {0, 0});
        auto* rt = area->GetComponent<RectTransform>();
        // Anchors in opposite corners with a zero size delta make the area exactly as large as the
        // canvas.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        // Full transparency does not stop a graphic from receiving the pointer.
        area->SetColor(Color::clear);
        stick = area->gameObject()->AddComponent<Stick>();
    }
    Stick* stick;
};

TEST_F(DragTest, DragsWithDeltasReachTheStick) {
    events().PointerDown({100, 100});
    events().PointerMove({104, 100});  // inside the 10 px threshold: no drag yet
    EXPECT_EQ(stick->input, Vector2::zero);
    // 18 pixels from the press, so the drag begins and its first OnDrag follows at the same
    // position. The delta of 14 counts from the last move at 104, not from the press at 100.
    events().PointerMove({118, 100});
    EXPECT_NEAR(stick->input.x, 18.0f * 3.0f / 540.0f, 1e-6f);
    events().PointerMove({118, 130});
    // The release is 10 pixels further on than the last move, so a final drag is delivered before
    // "up" and "end".
    events().PointerUp({128, 130});
    EXPECT_EQ(stick->log, (std::vector<std::string>{"down 100,100", "begin 118,100", "drag 118,100 delta 14,0 from 100,100",
                                                     "drag 118,130 delta 0,30 from 100,100",
                                                     "drag 128,130 delta 10,0 from 100,100", "up 128,130", "end 128,130"}));
    EXPECT_FALSE(stick->pressed);
    EXPECT_EQ(stick->input, Vector2::zero);
}

TEST_F(DragTest, ATapNeverDrags) {
    events().PointerDown({300, 500});
    // 3 across and 4 up is a distance of 5, half the threshold.
    events().PointerMove({303, 504});
    events().PointerUp({303, 504});
    EXPECT_EQ(stick->log, (std::vector<std::string>{"down 300,500", "up 303,504"}));
}

TEST_F(DragTest, AHandlerOnAParentTakesTheDragsOfItsChildren) {
    // The decoration covers the press point but has no handlers, so both the press and the drag
    // must climb to the stick.
    Panel(stick->GetComponent<RectTransform>(), "Decoration", {0, 0}, {400, 400});
    events().PointerDown({270, 480});
    events().PointerMove({270, 520});
    events().PointerUp({270, 520});
    EXPECT_EQ(stick->log, (std::vector<std::string>{"down 270,480", "begin 270,520", "drag 270,520 delta 0,40 from 270,480",
                                                     "up 270,520", "end 270,520"}));
}

// What a run's recording hears: the calls as they came in, ignored ones too, but not the
// move a release makes itself nor the calls a handler makes while the event is routed.
class Echo : public Behaviour, public IPointerDownHandler {
public:
    // Calls back into the event system while the press is still being routed, which is the nested
    // case the test below needs.
    void OnPointerDown(PointerEventData& e) override { EventSystem::current()->PointerMove(e.position + Vector2(20, 20)); }
};

TEST_F(DragTest, TheTapHearsEveryOutsideCallAndNoneMadeWhileOneIsRouted) {
    stick->gameObject()->AddComponent<Echo>();
    std::vector<PointerInput> heard;
    events().onPointerInput = [&](const PointerInput& input) { heard.push_back(input); };
    events().PointerDown({270, 480});
    EXPECT_EQ(Fmt(events().pointerData().position), "290,500");  // the handler's own move was routed, just not heard
    // The nested move changed the pointer's position, yet only the press was reported.
    ASSERT_EQ(heard.size(), 1u);
    events().PointerDown({10, 10}, 3);  // a second finger: ignored, yet heard
    events().PointerMove({270, 520});
    events().PointerUp({280, 530});     // moves to where it lifted first
    events().CancelPointer();           // nothing held: nothing to end
    using K = PointerInput::Kind;
    // The release at (280, 530) appears as a single Up without the move it caused, and the cancel
    // is reported with a zero position and pointer 0.
    const std::vector<PointerInput> expected = {{K::Down, {270, 480}, 0}, {K::Down, {10, 10}, 3}, {K::Move, {270, 520}, 0},
                                                {K::Up, {280, 530}, 0}, {K::Cancel, {0, 0}, 0}};
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_TRUE(heard[i] == expected[i]) << i;
    // The callback refers to the local vector, which is gone before the fixture is torn down.
    events().onPointerInput = nullptr;
}

class SelectionTest : public UiTest {
public:
    SelectionTest() {
        Canvas* canvas = MakeCanvas();
        // Fills the whole 540 x 960 screen, so a click beside the buttons still hits a graphic,
        // just not a selectable one.
        Panel(canvas, "Background", {0, 0}, {1080, 1920});
        play = Panel(canvas, "Play", {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
        locked = Panel(canvas, "Locked", {0, 400}, {200, 100})->gameObject()->AddComponent<Button>();
        locked->SetInteractable(false);
    }
    Button* play;
    Button* locked;
    static constexpr Vector2 kOnPlay{270, 480}, kOnLocked{270, 680}, kOnBackground{270, 100};
};

TEST_F(SelectionTest, PressingASelectableSelectsItAndPressingElsewhereClearsIt) {
    Click(kOnPlay);
    EXPECT_EQ(events().currentSelectedGameObject(), play->gameObject());
    Click(kOnPlay);
    EXPECT_EQ(events().currentSelectedGameObject(), play->gameObject());
    // A locked button cannot take the selection and counts as pressing elsewhere, so Play loses
    // it.
    Click(kOnLocked);
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
    // Selects Play again; otherwise the selection would already be empty and the background click
    // would prove nothing.
    Click(kOnPlay);
    Click(kOnBackground);
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace uitest
