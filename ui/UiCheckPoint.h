#pragma once
#include "platform/core/Behaviour.h"

// One stage mark of the HUD's progress bar: three images layered on one another. The empty
// one always shows; the in-progress and complete ones cover it.
class UiCheckPoint : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void SetCompete();
    void SetInProgress();
    void SetEmpty();
    // Sizes all three images; a height of 0 keeps the empty image's height.
    void SetImgSize(float x, float y);

    Ref<GameObject> imgEmpty;
    Ref<GameObject> imgInProgress;
    Ref<GameObject> imgComlete;

private:
    void Layers(bool inProgress, bool complete);
};
