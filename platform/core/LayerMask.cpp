/*
 * Translates between layer names and numbers 0 to 31 and builds bit masks from names. All lookups
 * go through one table, created on first use, so a name set by SetLayerName applies to every later
 * call.
 */
#include "platform/core/LayerMask.h"

#include <array>

#include "platform/core/Debug.h"

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Raycast";
        n[9] = "Follower";
        n[10] = "Enemy";
        n[11] = "Prop";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    const auto& names = Names();
    // Unnamed layers hold empty strings, so an empty name must be refused or it would match layer
    // 3. If two layers share a name, the lowest number wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (!name.empty() && names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[static_cast<size_t>(layer)];
}

uint32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
    // "Default" and "UI" give 1 | 32 = 33. An unknown name adds no bit and is only warned about.
    uint32_t mask = 0;
    for (const char* n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) Debug::LogWarning(std::string("LayerMask.GetMask: no layer named '") + n + "'");
        else mask |= 1u << layer;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= kLayerCount) {
        Debug::LogError("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is out of range 0..31");
        return;
    }
    Names()[static_cast<size_t>(layer)] = name;
}
