/*
 * Shows a stage mark as empty, in progress or complete by switching the two covering images, and
 * sizes all three alike.
 */
#include "ui/UiCheckPoint.h"

#include "platform/ui/RectTransform.h"

void UiCheckPoint::Reflect(ClassBuilder& r) {
    r.Field("imgEmpty", &UiCheckPoint::imgEmpty);
    r.Field("imgInProgress", &UiCheckPoint::imgInProgress);
    r.Field("imgComlete", &UiCheckPoint::imgComlete);
}

// The empty image is left alone: with both covers off, it is what remains visible.
void UiCheckPoint::Layers(bool inProgress, bool complete) {
    if (imgInProgress) imgInProgress->SetActive(inProgress);
    if (imgComlete) imgComlete->SetActive(complete);
}

void UiCheckPoint::SetCompete() { Layers(false, true); }
void UiCheckPoint::SetInProgress() { Layers(true, false); }
void UiCheckPoint::SetEmpty() { Layers(false, false); }

void UiCheckPoint::SetImgSize(float x, float y) {
    auto* empty = imgEmpty ? imgEmpty->GetComponent<RectTransform>() : nullptr;
    // Read before the loop resizes it: a width of 20 and height 0 over a 30-high empty image makes
    // all three 20 by 30.
    if (y == 0.0f && empty) y = empty->rect().height;
    for (const Ref<GameObject>& img : {imgEmpty, imgInProgress, imgComlete}) {
        auto* rect = img ? img->GetComponent<RectTransform>() : nullptr;
        if (!rect) continue;
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, x);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, y);
    }
}
