#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/EngineFixture.h"

namespace uitest {

// Errors and warnings logged while it lives.
class LoggedErrors {
public:
    LoggedErrors() {
        token_ = Debug::logMessageReceived().Subscribe([this](const std::string& message, const std::string&, LogType type) {
            if (type != LogType::Log) lines.push_back(message);
        });
    }
    ~LoggedErrors() { Debug::logMessageReceived().Unsubscribe(token_); }
    bool Contains(const std::string& part) const {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    uint64_t token_ = 0;
};

// An engine with the UI, on the headless 540 x 960 screen.
// Helpers are public so that table cases (lambdas) can build with them.
class UiTest : public EngineTest {
public:
    UiTest() {
        RegisterUiTypes();
        ui = engine.AddSubsystem(std::make_unique<UiSystem>());
    }

    // A screen-space root canvas with the game's scaler (1080 x 1920, width matched).
    Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        go->AddComponent<CanvasScaler>();
        return canvas;
    }

    static RectTransform* Element(Component* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                  Vector2 position, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }

    // A plain image of `size` centred at `position` from its parent's centre.
    static Image* Panel(Component* parent, const std::string& name, Vector2 position, Vector2 size) {
        RectTransform* rt = Element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt->gameObject()->AddComponent<Image>();
    }

    // Screen-pixel bounds of an element's rect.
    static Rect ScreenRect(const RectTransform* rt) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
    }

    // The quads of the last draw list, after a fresh build.
    const std::vector<UiQuad>& Draw() {
        ui->Rebuild();
        return ui->drawList().quads;
    }

    void Click(Vector2 at) {
        ui->eventSystem().PointerDown(at);
        ui->eventSystem().PointerUp(at);
    }

    EventSystem& events() { return ui->eventSystem(); }

    UiSystem* ui = nullptr;
};

}  // namespace uitest
