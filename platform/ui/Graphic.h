#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/ui/Rect.h"

class Canvas;
class CanvasBuilder;
class RectTransform;

// Something the UI draws in its RectTransform's rect: the base of Image and Text. A disabled
// graphic is neither drawn nor hit; one with colour alpha 0 is not drawn but still takes
// the pointer when raycastTarget is set (an invisible touch area).
class Graphic : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    const Color& color() const { return m_color; }
    void SetColor(const Color& value) { m_color = value; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }

    RectTransform* rectTransform() const;
    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;

    // The drawing's own multiplier, apart from the colour game code sets: Selectable tints
    // and Toggle fades write it (the reference engine's canvas renderer colour).
    const Color& rendererColor() const { return rendererColor_; }
    void SetRendererColor(const Color& value) { rendererColor_ = value; }
    void SetRendererAlpha(float value) { rendererColor_.a = value; }

    // Adds this graphic's quads, in its own space, for its rect.
    virtual void Populate(CanvasBuilder& out, const Rect& rect) = 0;

    // Every graphic needs a rect: one is added when the object has none.
    void Awake() override;

private:
    Color m_color = Color::white;
    bool m_raycastTarget = true;
    Color rendererColor_ = Color::white;
};
