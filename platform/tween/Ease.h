#pragma once

// Shapes of a tween's progress. Each maps progress 0 to 0 and 1 to 1 exactly; the Back
// eases overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
};

// The eased value of progress t; t is clamped to [0, 1] first.
float EvaluateEase(Ease ease, float t);
