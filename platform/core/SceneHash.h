#pragma once
#include <cstdint>

class Scene;

// A fingerprint of a scene's state: the hierarchy with names, activation, world poses and
// every reflected scalar field of every component, in hierarchy order. Two runs from the
// same seed and inputs must give the same value (determinism checks, bot reports).
uint64_t SceneStateHash(const Scene& scene);
