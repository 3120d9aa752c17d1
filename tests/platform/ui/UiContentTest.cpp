/*
 * Writes a small window prefab as JSON into a temporary content folder, loads it through an
 * AssetDatabase and checks that button handlers named in the content reach the right object. A
 * test writes its file first, then loads and instantiates it. One test clicks a clone and counts
 * the handler's calls; the other misspells a method name and expects to find it among the logged
 * messages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/AssetDatabase.h"
#include "platform/core/ComponentFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

// A window controller as content binds it: its handlers are named methods. Global, so its
// registered name is plain.
class UiTestWindow : public Behaviour {
public:
    static void Reflect(ClassBuilder& r) { r.Method("onClickNext", &UiTestWindow::onClickNext); }
    void onClickNext() { ++clicks; }
    int clicks = 0;
};

namespace uitest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWindow = R"({
  "name": "Window",
  "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "UiTestWindow"}],
  "children": [{
    "name": "Next",
    "components": [
      {"type": "RectTransform", "fields": {"m_sizeDelta": [300, 120], "m_anchoredPosition": [0, -200]}},
      {"type": "Image", "fields": {"m_sprite": "panel", "m_type": "Sliced", "m_color": "#FF8000"}},
      {"type": "Button", "fields": {"m_onClick": [
        {"m_target": ".", "m_method": "onClickNext"},
        {"m_target": ".:UiTestWindow", "m_method": "onClickNext"}]}}],
    "children": [{
      "name": "Label",
      "components": [
        {"type": "RectTransform", "fields": {"m_anchorMin": [0, 0], "m_anchorMax": [1, 1], "m_sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"m_text": "NEXT", "m_fontSize": 60, "m_alignment": "MiddleCenter", "m_raycastTarget": false}}]
    }]
  }]
})";

class UiContentTest : public UiTest {
public:
    UiContentTest() {
        ComponentFactory::Register<UiTestWindow>();
        // The process id and test name keep test processes running side by side out of each
        // other's folders. Clearing the folder first drops files left by an earlier run that had
        // the same id.
        dir = fs::temp_directory_path() / ("throngway-ui-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "prefabs");
        db = engine.AddSubsystem(std::make_unique<AssetDatabase>(dir.string()));
    }
    ~UiContentTest() override {
        // The error_code overload reports a failure instead of throwing, which inside a destructor
        // would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
    AssetDatabase* db;
};

TEST_F(UiContentTest, ButtonBoundInContentCallsItsOwnClonesController) {
    Write("prefabs/window.json", kWindow);
    EXPECT_TRUE(db->ValidateAll().empty()) << db->FirstErrorText();
    GameObject* prefab = db->LoadPrefab("prefabs/window");
    ASSERT_NE(prefab, nullptr) << db->FirstErrorText();
    GameObject* window = Object::Instantiate(prefab);

    Click({270, 380});  // the button sits 200 units (100 pixels) below the middle
    // One click runs both bindings, one naming the window's object and one its component, hence 2.
    // The prefab's own count stays 0 because the clone's bindings point at the clone.
    EXPECT_EQ(window->GetComponent<UiTestWindow>()->clicks, 2);
    EXPECT_EQ(prefab->GetComponent<UiTestWindow>()->clicks, 0);
    // The label draws its four letters over the sliced panel's nine pieces.
    size_t glyphs = 0, panel = 0;
    for (const UiQuad& q : Draw()) (q.texture == kUiTextureFont ? glyphs : panel)++;
    EXPECT_EQ(glyphs, 4u);
    EXPECT_EQ(panel, 9u);
}

TEST_F(UiContentTest, ABindingToAMethodTheTargetLacksIsReportedWhenTheWindowIsMade) {
    std::string broken = kWindow;
    // The closing bracket in the pattern picks the second binding, since the first is followed by
    // a comma. Quotes, name and brackets make 15 characters, and the new text is just as long.
    broken.replace(broken.find("\"onClickNext\"}]"), 15, "\"onClickNxet\"}]");
    Write("prefabs/broken.json", broken);
    LoggedErrors errors;
    GameObject* prefab = db->LoadPrefab("prefabs/broken");
    ASSERT_NE(prefab, nullptr) << db->FirstErrorText();
    Object::Instantiate(prefab);
    EXPECT_TRUE(errors.Contains("onClickNxet"));
}

}  // namespace
}  // namespace uitest
