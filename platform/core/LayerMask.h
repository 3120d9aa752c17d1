#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

// The 32 layers of scene objects and masks over them. Names come from a fixed table with
// the engine's built-in layers and the game's own ("Raycast" for walkable ground).
class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static std::string LayerToName(int layer);        // empty when unnamed
    static uint32_t GetMask(std::initializer_list<const char*> names);
    static void SetLayerName(int layer, const std::string& name);  // content may name free layers

    uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && (value >> layer) & 1u; }
};
