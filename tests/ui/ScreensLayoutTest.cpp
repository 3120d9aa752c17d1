/*
 * Loads the real screens prefab at several phone sizes and measures what is drawn. Load sets the
 * resolution and instantiates the prefab. The tests then bring a window into one state after
 * another, fill in long values and call CheckLayout, which rebuilds the layout and compares the
 * boxes of letters and buttons in screen pixels. The remaining tests cover which windows are
 * visible at the start and what a development build adds.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/content/AssetDatabase.h"
#include "platform/render/ParticleSystemManager.h"
#include "platform/render/RenderAssetLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/services/ServicesFixture.h"
#include "ui/BuyItemButton.h"
#include "ui/GameUI.h"
#include "ui/OutTo.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

namespace {

// The shipped screens (content/prefabs/ui/screens.json), laid out on a phone screen with
// the longest values they show: every text fits its box whole, nothing readable overlaps,
// every button is on the screen.
class ScreensLayoutTest : public ServicesTest {
protected:
    ScreensLayoutTest() {
        // The component types are registered before the content that names them is loaded.
        RegisterProgramTypes();
        uiSystem = engine.AddSubsystem(std::make_unique<UiSystem>());
        assets = AddGameContent(engine, THRONGWAY_SOURCE_CONTENT_DIR);
        Start();
    }

    void Load(int width, int height) {
        // The resolution comes before the prefab is instantiated, so the canvas scales for this
        // phone from its first frame.
        Screen::SetResolution(width, height, 160.0f);
        GameObject* prefab = assets->LoadPrefab("prefabs/ui/screens");
        ASSERT_NE(prefab, nullptr) << assets->FirstErrorText();
        root = Object::Instantiate(prefab);
        screens = root->GetComponent<UIProc>();
        ASSERT_EQ(UIProc::Instance(), screens);
        Frames(2);
    }
    // Follows names separated by slashes down from the root, whose own name is left out:
    // "HUD/Score/Value" goes through HUD and Score to Value. Inactive children are found too, the
    // last of several equal names wins, and a missing name gives null.
    GameObject* Find(const std::string& path) const {
        Transform* t = root->transform();
        size_t at = 0;
        while (t && at < path.size()) {
            // The last name has no slash after it; find then returns npos, which min cuts to the
            // length of the path, and the loop ends.
            const size_t end = std::min(path.find('/', at), path.size());
            const std::string name = path.substr(at, end - at);
            Transform* next = nullptr;
            for (Transform* c : t->children())
                if (c->gameObject()->name == name) next = c;
            t = next;
            at = end + 1;
        }
        return t ? t->gameObject() : nullptr;
    }

    // Screen-pixel box of a rect in an element's own space.
    static Rect ToScreen(const Transform* t, const Rect& r) {
        const Vector3 a = t->TransformPoint(Vector3(r.xMin(), r.yMin(), 0));
        const Vector3 b = t->TransformPoint(Vector3(r.xMax(), r.yMax(), 0));
        // A negative scale can swap the corners, so the smaller and larger values are sorted out
        // again.
        return Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    // Boxes must cut into each other by more than the margin on both axes. With a margin of 1,
    // spans 0 to 10 and 9 to 20 count as apart, while 0 to 10 and 8 to 20 overlap.
    static bool Overlap(const Rect& a, const Rect& b, float margin = 1.0f) {
        return a.xMin() + margin < b.xMax() && b.xMin() + margin < a.xMax() && a.yMin() + margin < b.yMax() &&
               b.yMin() + margin < a.yMax();
    }
    static bool Inside(const Rect& inner, const Rect& outer, float margin = 1.0f) {
        return inner.xMin() >= outer.xMin() - margin && inner.yMin() >= outer.yMin() - margin &&
               inner.xMax() <= outer.xMax() + margin && inner.yMax() <= outer.yMax() + margin;
    }
    static std::string PathOf(const GameObject* go) {
        std::string path = go->name;
        // Stops below the topmost object, so the path has the form Find accepts.
        for (const Transform* t = go->transform()->parent(); t && t->parent(); t = t->parent())
            path = t->gameObject()->name + "/" + path;
        return path;
    }

    // Checks what the roots show now, for the state named `state`.
    void CheckLayout(const std::string& state, const std::vector<std::string>& rootPaths) {
        // Texts and visibility were changed just before the call; without a rebuild the old layout
        // would be measured.
        uiSystem->Rebuild();
        const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        // Turns font units into pixels: at a scale of 0.5 a font size of 27 is 13.5 pixels, the
        // smallest accepted below.
        const float pixelsPerUnit = root->GetComponent<Canvas>()->scaleFactor();
        struct Shown {
            std::string path;
            Rect box;
        };
        std::vector<Shown> texts, buttons;
        for (const std::string& path : rootPaths) {
            GameObject* top = Find(path);
            ASSERT_NE(top, nullptr) << path;
            ASSERT_TRUE(top->activeInHierarchy()) << state << ": " << path << " is not shown";
            for (Text* text : top->GetComponentsInChildren<Text>()) {
                if (!text->enabled() || text->text().empty() || text->color().a <= 0.0f) continue;
                const std::string where = state + ": " + PathOf(text->gameObject()) + " \"" + text->text() + "\"";
                // Spaces and line breaks have no glyph, so every other character must have one,
                // and fewer glyphs mean lost text. This counts bytes, so the texts need one byte
                // for each letter.
                const auto letters = std::count_if(text->text().begin(), text->text().end(), [](char c) { return c != ' ' && c != '\n'; });
                EXPECT_EQ(text->glyphs().size(), static_cast<size_t>(letters)) << where << ": cut off";
                EXPECT_GE(static_cast<float>(text->fontSizeUsed()) * pixelsPerUnit, 13.5f) << where << ": too small to read";
                // With no glyphs there is no box to measure, and front() on an empty list is
                // undefined.
                if (text->glyphs().empty()) continue;
                // Grows from the first glyph to enclose them all, giving the area the letters
                // really cover and not the rect reserved for them.
                Rect box = text->glyphs().front().rect;
                for (const UiGlyphQuad& g : text->glyphs())
                    box = Rect::MinMax(std::min(box.xMin(), g.rect.xMin()), std::min(box.yMin(), g.rect.yMin()),
                                       std::max(box.xMax(), g.rect.xMax()), std::max(box.yMax(), g.rect.yMax()));
                // Glyphs and rect are both in the element's own space, so they are compared before
                // the conversion to pixels.
                EXPECT_TRUE(Inside(box, text->rectTransform()->rect(), 2.0f)) << where << ": spills out of its box";
                const Rect onScreen = ToScreen(text->transform(), box);
                EXPECT_TRUE(Inside(onScreen, screen)) << where << ": off the screen";
                texts.push_back({where, onScreen});
            }
            for (Button* button : top->GetComponentsInChildren<Button>()) {
                // Leaves out buttons that are switched on themselves but blocked from elsewhere. A
                // button whose own flag is off is still drawn and still measured.
                if (!button->IsInteractable() && button->interactable()) continue;
                const Rect onScreen = ToScreen(button->transform(), button->GetComponent<RectTransform>()->rect());
                const std::string where = state + ": button " + PathOf(button->gameObject());
                EXPECT_TRUE(Inside(onScreen, screen)) << where << ": off the screen";
                buttons.push_back({where, onScreen});
            }
        }
        // Texts are compared with texts and buttons with buttons, never across, because a label
        // lies on its button.
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(Overlap(texts[i].box, texts[j].box)) << texts[i].path << " overlaps " << texts[j].path;
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(buttons[i].box, buttons[j].box)) << buttons[i].path << " overlaps " << buttons[j].path;
    }

    void SetText(const std::string& path, const std::string& value) {
        GameObject* go = Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<Text>()->SetText(value);
    }
    static void Show(GameObject* go, bool shown) { go->SetActive(shown); }

    // Plain pointers that own nothing: the engine holds the UI system it was given.
    UiSystem* uiSystem = nullptr;
    AssetDatabase* assets = nullptr;
    GameObject* root = nullptr;
    UIProc* screens = nullptr;
};

struct ScreenSize {
    int width, height;
};

class ScreensLayoutSizeTest : public ScreensLayoutTest, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(ScreensLayoutSizeTest, EveryWindowFitsWithItsLongestValues) {
    ASSERT_NO_FATAL_FAILURE(Load(GetParam().width, GetParam().height));
    // The HUD and the main menu share the screen between levels.
    SetText("HUD/Score/Value", "99");
    SetText("HUD/Bar/Sign Current/Number", "999");
    SetText("HUD/Bar/Sign Next/Number", "1000");
    Show(screens->m_gameUI->m_btnSkip.get(), true);
    SetText("Windows/Main Menu/Coins/Value", "$99999");
    Show(screens->m_mainMenu->m_settings.get(), true);
    // Both roots go into one call because only boxes gathered in the same call are compared with
    // each other.
    CheckLayout("main menu", {"HUD", "Windows/Main Menu"});
    screens->ShowMainMenu(false);

    WndGameOver* over = screens->m_wndGameOver.get();
    over->Show(true, 99);
    Frames(30);
    // Written after Show and its frames, so nothing the window sets in that time can replace the
    // long values.
    SetText("Windows/Game Over/Panel/Best/Value", "999");
    SetText("Windows/Game Over/Panel/Completed", "COMPLETED 100 %");
    // Puts the window by hand into the state that offers to continue, with restart hidden.
    Show(over->m_continue.get(), true);
    Show(over->m_restart.get(), false);
    Show(over->m_noThanks.get(), true);
    CheckLayout("game over, continue", {"Windows/Game Over"});
    // Here the window's own code makes the change to the restart state, so that the layout it
    // leaves is the one measured.
    over->DisableContinue();
    CheckLayout("game over, restart", {"Windows/Game Over"});
    over->Hide();

    wndGameWin* win = screens->m_wndGameWin.get();
    Stats::Instance().SetLevel(1000);
    win->Show(1000, 999, 12, 260);
    SetText("Windows/Win/Panel/Needed/Value", "260");
    // Twice the 999 passed to Show.
    SetText("Windows/Win/Panel/Get Coins X2/Value", "1998");
    Frames(30);
    CheckLayout("win, coins", {"Windows/Win"});
    // The win window has three sets of buttons that take turns in the same space, so each state
    // hides the set before it; left visible, they would be reported as overlapping.
    Show(win->m_btnCoins.get(), false);
    Show(win->m_btnCoinsX2.get(), true);
    Show(win->m_btnNoThanks.get(), true);
    CheckLayout("win, doubled coins", {"Windows/Win"});
    Show(win->m_btnCoinsX2.get(), false);
    Show(win->m_btnNoThanks.get(), false);
    Show(win->m_carCoins.get(), false);
    Show(win->m_txtCarUnlocked.get(), true);
    Show(win->m_btnNext.get(), true);
    CheckLayout("win, unlocked", {"Windows/Win"});
    win->Hide();

    // The prompt may decline to show, and the layout check needs it on the screen.
    ASSERT_TRUE(screens->ShowRateUS(true));
    CheckLayout("rating prompt", {"Windows/Rate Us"});
    screens->m_wndRateUS->Hide();

    Stats::Instance().SetCoins(99999);
    screens->m_wndShop->Show(true);
    // Every price gets three digits after Show, whatever the items really cost.
    for (const Item& item : screens->m_wndShop->m_bntItems) item.itemButton->m_txtPrice->SetText("999");
    CheckLayout("skin shop", {"Windows/Shop"});
    screens->m_wndShop->OnClickCloseMenu();

    screens->ShowMessage("Something went wrong while saving. Your progress is safe; please try again.");
    CheckLayout("message", {"Windows/Message"});
}

// Three sizes share the 9:16 shape and differ only in scale; 1080x2340 is the tall one, where the
// layout has to stretch.
INSTANTIATE_TEST_SUITE_P(Phones, ScreensLayoutSizeTest,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 1920}, ScreenSize{1080, 2340},
                                           ScreenSize{720, 1280}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in such a
                             // name, so an x joins the numbers, as in 540x960.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Depends on the debug flag being off, which is why tests that switch it on must switch it back.
TEST_F(ScreensLayoutTest, WithoutADevelopmentBuildThereIsNoDeveloperMenuNorConsole) {
    ASSERT_NO_FATAL_FAILURE(Load(540, 960));
    EXPECT_FALSE(screens->m_devMenu->activeSelf());
    EXPECT_EQ(OutTo::Instance(), nullptr);
    screens->DebugOut("unseen");
    EXPECT_EQ(screens->debugText(), "");
}

TEST_F(ScreensLayoutTest, ADevelopmentBuildAddsTheDeveloperMenuTheConsoleAndTheLogLines) {
    Debug::SetDebugBuild(true);
    // The destructor resets the flag even when a failed ASSERT leaves the test early.
    struct Shipped {
        ~Shipped() { Debug::SetDebugBuild(false); }
    } shipped;
    ASSERT_NO_FATAL_FAILURE(Load(540, 960));
    EXPECT_TRUE(screens->m_devMenu->activeSelf());
    ASSERT_NE(OutTo::Instance(), nullptr);
    EXPECT_EQ(OutTo::Instance()->transform()->parent(), root->transform()) << "the console is cloned under the screens";
    Debug::LogWarning("a warning");
    Debug::LogAssertion("a broken promise");
    Debug::LogException("a throw");
    // Each kind of log line has its own mark, W, A or Ex, and ends with a line break.
    for (const char* line : {"log W a warning\n", "log A a broken promise\n", "log Ex a throw\n"})
        EXPECT_NE(screens->debugText().find(line), std::string::npos) << line << " in\n" << screens->debugText();
    Show(Find("Dev Tools/Dev Menu"), true);
    CheckLayout("developer menu", {"Dev Tools/Dev Menu"});
    Frames(40);
    // The frame rate goes to channel 1, and the text has to start with it, so nothing else may be
    // written there earlier.
    EXPECT_EQ(OutTo::Instance()->GetStr(1).rfind("FPS: ", 0), 0u) << "a frame-rate line every half second";
}

TEST_F(ScreensLayoutTest, TheScreensStartWithOnlyTheMainMenuAndTheHud) {
    ASSERT_NO_FATAL_FAILURE(Load(540, 960));
    EXPECT_TRUE(screens->m_mainMenu->IsVisible());
    // The element type is spelled out because the pointers have different window types, from which
    // a plain braced list could not deduce one.
    for (Window* w : std::initializer_list<Window*>{screens->m_wndGameOver.get(), screens->m_wndGameWin.get(),
                                                    screens->m_wndShop.get(), screens->m_wndRateUS.get(),
                                                    screens->m_msg.get()})
        EXPECT_FALSE(w->IsVisible()) << w->gameObject()->name;
    EXPECT_TRUE(screens->m_gameUI->gameObject()->activeInHierarchy());
    EXPECT_FALSE(screens->m_gameUI->IsSkipShown());
    EXPECT_EQ(screens->GetComponent<Canvas>()->renderMode(), RenderMode::ScreenSpaceCamera);
}

}  // namespace
