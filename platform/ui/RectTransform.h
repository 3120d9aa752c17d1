#pragma once
#include "platform/core/ClassInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/ui/Rect.h"

// The rectangle of a UI element, beside the object's Transform. Anchors (fractions of the
// parent's rect) and the pivot place it in the parent; anchoredPosition is the pivot's
// offset from the anchors' reference point, sizeDelta what the rect adds to the anchors'
// span. All in canvas units (reference pixels under a scaling canvas).
//
// The Transform's local position stays the pivot's position in the parent, so game code,
// tweens and effects can keep moving UI objects through their Transform: the UI notices the
// move at its next layout and takes the new anchoredPosition from it. When the parent's rect
// changes (a new screen size) anchoredPosition is kept and the Transform follows.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    static void Reflect(ClassBuilder& r);

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(const Vector2& value);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(const Vector2& value);
    Vector2 pivot() const { return m_pivot; }
    void SetPivot(const Vector2& value);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& value);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& value);
    // Sets sizeDelta so that the rect is `size` long along the axis with the present anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rect in this element's own space: the pivot at the origin.
    Rect rect() const;
    // World corners (bottom-left, top-left, top-right, bottom-right). Under a screen-space
    // canvas, world x and y are screen pixels.
    void GetWorldCorners(Vector3 corners[4]) const;
    // The RectTransform of the parent object, or null.
    RectTransform* parentRectTransform() const;

    // Layout (the UI system, once a frame and before pointer events): brings anchoredPosition
    // and the Transform into agreement for the given parent rect; returns this rect.
    Rect Sync(const Rect& parentRect);
    // Sync of this element and every element below it (after a change of its own rect).
    void SyncTree();

private:
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    Rect OwnRect(const Rect& parentRect) const;
    bool MovedOutside() const;
    void AdoptOutsideMove();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition{0.0f, 0.0f};
    Vector2 m_sizeDelta{100.0f, 100.0f};

    // The local position the last sync wrote and the reference point it used. A new object
    // counts as synced at the origin, so its content anchoredPosition wins until something
    // moves its Transform.
    Vector2 syncedLocal_{0.0f, 0.0f};
    Vector2 syncedReference_{0.0f, 0.0f};
    bool referenceKnown_ = false;
};
