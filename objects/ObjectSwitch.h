#pragma once
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// Showing and hiding the lists of scene objects that level props carry (lights, wrecks,
// headlights); missing entries are skipped.
class ObjectSwitch {
public:
    static void SetActive(const std::vector<Ref<GameObject>>& objects, bool active);
    // Shown on a night level, hidden on a day level.
    static void ShowAtNight(const std::vector<Ref<GameObject>>& objects);
};
