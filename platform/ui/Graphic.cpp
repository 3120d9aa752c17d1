/*
 * Exposes the colour and raycast flag as fields and looks up the components a graphic depends on:
 * its own RectTransform and the nearest Canvas.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void Graphic::Reflect(ClassBuilder& r) {
    // rendererColor_ is not registered, so reflection does not see it.
    r.Field("m_color", &Graphic::m_color);
    r.Field("m_raycastTarget", &Graphic::m_raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}
