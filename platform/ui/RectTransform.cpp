/*
 * Turns anchors, pivot, size and offset into a rect, and keeps anchoredPosition in step with the
 * Transform's local position. A layout pass works downwards, handing each element its parent's
 * rect, while rect() climbs through the parents to find it. Sync stores the position and reference
 * point it used, and a local position that differs from the stored one counts as a move made
 * through the Transform. The anchor, pivot and size setters take in such a move first, then sync
 * the subtree.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"

void RectTransform::Reflect(ClassBuilder& r) {
    r.Field("m_anchorMin", &RectTransform::m_anchorMin);
    r.Field("m_anchorMax", &RectTransform::m_anchorMax);
    r.Field("m_pivot", &RectTransform::m_pivot);
    r.Field("m_anchoredPosition", &RectTransform::m_anchoredPosition);
    r.Field("m_sizeDelta", &RectTransform::m_sizeDelta);
}

namespace {
Vector2 LocalXY(const Transform* t) {
    Vector3 p = t->localPosition();
    return {p.x, p.y};
}

// A screen-space root canvas fills the screen; its own anchors and size are not used.
const Canvas* DrivingCanvas(const RectTransform* rt) {
    const Canvas* canvas = rt->GetComponent<Canvas>();
    return canvas && canvas->drivesRect() ? canvas : nullptr;
}

// A child without a RectTransform hands its own children a default Rect, as ParentRect does, so a
// full pass and a single Sync agree.
void SyncBelow(Transform* t, const Rect& rect) {
    for (Transform* child : t->children()) {
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>())
            SyncBelow(child, rt->Sync(rect));
        else
            SyncBelow(child, Rect{});
    }
}
}  // namespace

RectTransform* RectTransform::parentRectTransform() const {
    Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    RectTransform* parent = parentRectTransform();
    return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    // The pivot picks the point between the anchors: anchors 0.2 and 0.8 with pivot 0.25 give
    // 0.35, which is 35 in a parent spanning 0 to 100.
    Vector2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return parentRect.min() + parentRect.size() * anchor;
}

Rect RectTransform::OwnRect(const Rect& parentRect) const {
    // Anchors 0 and 1 in a parent 200 wide with sizeDelta -20 give 180; pivot 0.5 then puts the
    // left edge at -90.
    Vector2 size = parentRect.size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-size.x * m_pivot.x, -size.y * m_pivot.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    if (const Canvas* canvas = DrivingCanvas(this)) return canvas->DrivenRect();
    return OwnRect(ParentRect());
}

bool RectTransform::MovedOutside() const { return LocalXY(transform()) != syncedLocal_; }

Vector2 RectTransform::anchoredPosition() const {
    if (!MovedOutside()) return m_anchoredPosition;
    return LocalXY(transform()) - (referenceKnown_ ? syncedReference_ : AnchorReference(ParentRect()));
}

// Must run before an anchor or the pivot changes, because the moved position still belongs to the
// old reference point.
void RectTransform::AdoptOutsideMove() {
    if (!MovedOutside()) return;
    if (!referenceKnown_) {
        syncedReference_ = AnchorReference(ParentRect());
        referenceKnown_ = true;
    }
    m_anchoredPosition = LocalXY(transform()) - syncedReference_;
    syncedLocal_ = LocalXY(transform());
}

Rect RectTransform::Sync(const Rect& parentRect) {
    if (const Canvas* canvas = DrivingCanvas(this)) return canvas->DrivenRect();
    Transform* t = transform();
    Vector3 local = t->localPosition();
    Vector2 reference = AnchorReference(parentRect);
    // The move was made against the old reference: local 130 with reference 100 is an offset of
    // 30, and if the parent's growth now puts the reference at 150, the element goes to 180.
    if (MovedOutside()) m_anchoredPosition = Vector2{local.x, local.y} - (referenceKnown_ ? syncedReference_ : reference);
    Vector2 target = reference + m_anchoredPosition;
    if (target != Vector2{local.x, local.y}) t->SetLocalPosition({target.x, target.y, local.z});
    syncedLocal_ = target;
    syncedReference_ = reference;
    referenceKnown_ = true;
    return OwnRect(parentRect);
}

void RectTransform::SyncTree() { SyncBelow(transform(), Sync(ParentRect())); }

void RectTransform::SetAnchoredPosition(const Vector2& value) {
    m_anchoredPosition = value;
    syncedLocal_ = LocalXY(transform());  // the new value replaces any move from outside
    // The size is untouched and children are placed relative to this element, so a Sync of it
    // alone is enough.
    Sync(ParentRect());
}

void RectTransform::SetAnchorMin(const Vector2& value) {
    AdoptOutsideMove();
    m_anchorMin = value;
    SyncTree();
}

void RectTransform::SetAnchorMax(const Vector2& value) {
    AdoptOutsideMove();
    m_anchorMax = value;
    SyncTree();
}

void RectTransform::SetPivot(const Vector2& value) {
    AdoptOutsideMove();
    m_pivot = value;
    SyncTree();
}

void RectTransform::SetSizeDelta(const Vector2& value) {
    AdoptOutsideMove();
    m_sizeDelta = value;
    SyncTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 sizeDelta = m_sizeDelta;
    // Solves OwnRect for sizeDelta: length 150 in a parent 200 wide with anchors 0 and 0.5 needs
    // 50.
    sizeDelta[i] = size - ParentRect().size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(sizeDelta);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    Rect r = rect();
    const Transform* t = transform();
    corners[0] = t->TransformPoint({r.xMin(), r.yMin(), 0.0f});
    corners[1] = t->TransformPoint({r.xMin(), r.yMax(), 0.0f});
    corners[2] = t->TransformPoint({r.xMax(), r.yMax(), 0.0f});
    corners[3] = t->TransformPoint({r.xMax(), r.yMin(), 0.0f});
}
