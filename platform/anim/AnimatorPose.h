#pragma once

struct AnimationClip;

// What the renderer reads to pose a character: the clip playing and, during a blend, the
// clip being left with its share of the pose. Pointers stay valid while the controller
// (or override set) that holds the clips is alive.
struct AnimatorPose {
    const AnimationClip* clip = nullptr;
    float clipTime = 0.0f;                  // seconds into the clip (wrapped for loops, held at the end otherwise)
    const AnimationClip* previousClip = nullptr;  // null when no blend runs
    float previousClipTime = 0.0f;
    float weight = 1.0f;                    // of `clip`; the previous clip has 1 - weight
};
