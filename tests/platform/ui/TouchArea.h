#pragma once
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace uitest {

// An invisible image over the whole screen on a canvas of its own: where a touch stick (or
// any handler added to the object returned) hears every press not taken by a canvas drawn above.
inline GameObject* FullScreenTouchArea(const std::string& name = "Touch Area",
                                       RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    GameObject* canvas = GameObject::Create(name + " Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->SetRenderMode(mode);
    canvas->AddComponent<CanvasScaler>();
    GameObject* area = GameObject::Create(name);
    area->transform()->SetParent(canvas->transform(), false);
    auto* rect = area->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    area->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0));
    return area;
}

}  // namespace uitest
