/*
 * Keeps a value inside a range and ties it to the screen both ways: a drag becomes a value, and a
 * value becomes anchors or a fill amount. Set clamps, stores, shows and then announces a change,
 * while Awake clamps and shows the value from content without telling listeners. A pointer down
 * either grabs the handle, remembering where it was taken, or moves the value to the pointer;
 * later drags subtract that remembered offset.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

const EnumNameTable& ReflectEnum(Slider::Direction) {
    static const EnumNameTable names{{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
    return names;
}

void Slider::Reflect(ClassBuilder& r) {
    Selectable::Reflect(r);
    r.Field("m_minValue", &Slider::m_minValue);
    r.Field("m_maxValue", &Slider::m_maxValue);
    r.Field("m_value", &Slider::m_value);
    r.Field("m_wholeNumbers", &Slider::m_wholeNumbers);
    r.Field("m_direction", &Slider::m_direction);
    r.Field("m_fillRect", &Slider::m_fillRect);
    r.Field("m_handleRect", &Slider::m_handleRect);
    r.Field("m_onValueChanged", &Slider::m_onValueChanged);
}

void Slider::AddPersistentCall(Object* target, const std::string& methodName) {
    m_onValueChanged.push_back({Ref<Object>(target), methodName});
}

// Changing the range or rounding clamps the value again, telling listeners if it moves.
void Slider::SetMinValue(float value) {
    m_minValue = m_wholeNumbers ? std::round(value) : value;
    Set(m_value, true);
    // Needed even when Set leaves the value alone: at 5 in 0 to 10, raising the minimum to 4 moves
    // the normalized position from 0.5 to about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    m_maxValue = m_wholeNumbers ? std::round(value) : value;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    m_wholeNumbers = value;
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction value) {
    m_direction = value;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* value) {
    m_fillRect = value;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* value) {
    m_handleRect = value;
    UpdateVisuals();
}

float Slider::Clamped(float value) const {
    // Sorted because std::clamp requires lo not above hi, and a range may run from 10 down to 0.
    const float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    float v = std::clamp(value, lo, hi);
    return m_wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as the start. A descending one works: 7 in
    // 10 to 0 gives -3 / -10 = 0.3.
    if (std::abs(m_maxValue - m_minValue) < 1e-6f) return 0.0f;
    return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(m_minValue + (m_maxValue - m_minValue) * value); }

void Slider::Set(float value, bool notify) {
    const float next = Clamped(value);
    // Besides sparing work, this ends the loop when a listener sets the same value again.
    if (next == m_value) return;
    m_value = next;
    UpdateVisuals();
    if (!notify) return;
    // Listeners run after the store, so they read the new value; if a bound call changes it again,
    // onValueChanged passes on the later one.
    PersistentCall::InvokeAll(m_onValueChanged, this);
    onValueChanged.Invoke(m_value);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = reversed() ? 1.0f - normalizedValue() : normalizedValue();
    if (RectTransform* fill = m_fillRect.get()) {
        Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
        auto* image = fill->GetComponent<Image>();
        if (image && image->type() == Image::Type::Filled) {
            image->SetFillAmount(normalizedValue());
        } else if (reversed()) {
            // At 0.3 reversed, n is 0.7 and the fill spans 0.7 to 1; otherwise it spans 0 to 0.3.
            lo[a] = n;
        } else {
            hi[a] = n;
        }
        // Each setter syncs the whole subtree, so unchanged anchors are left alone.
        if (fill->anchorMin() != lo) fill->SetAnchorMin(lo);
        if (fill->anchorMax() != hi) fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = m_handleRect.get()) {
        Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
        lo[a] = hi[a] = n;
        if (handle->anchorMin() != lo) handle->SetAnchorMin(lo);
        if (handle->anchorMax() != hi) handle->SetAnchorMax(hi);
    }
}

// The parent of the handle or fill comes first because their anchors are fractions of its rect, so
// the pointer maps to the same fraction.
RectTransform* Slider::DragArea() const {
    if (RectTransform* handle = m_handleRect.get())
        if (RectTransform* parent = handle->parentRectTransform()) return parent;
    if (RectTransform* fill = m_fillRect.get())
        if (RectTransform* parent = fill->parentRectTransform()) return parent;
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    RectTransform* area = DragArea();
    UiSystem* ui = UiSystem::Current();
    Vector2 local;
    if (!area || !ui || !ui->ScreenPointToLocalPointInRectangle(area, eventData.position, local)) return;
    const Rect r = area->rect();
    const int a = axis();
    if (r.size()[a] <= 0.0f) return;
    // In an area from -100 to 100, a pointer at 20 that took the handle 5 past its centre gives
    // (20 - 5 + 100) / 200 = 0.575.
    float t = std::clamp((local[a] - grabOffset_[a] - r.min()[a]) / r.size()[a], 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    eventData.useDragThreshold = false;
    grabOffset_ = Vector2::zero;
    UiSystem* ui = UiSystem::Current();
    RectTransform* handle = m_handleRect.get();
    Vector2 onHandle;
    // Grabbing the handle keeps it where it was taken instead of jumping its centre to the finger.
    if (ui && handle && ui->RectangleContainsScreenPoint(handle, eventData.position) &&
        ui->ScreenPointToLocalPointInRectangle(handle, eventData.position, onHandle)) {
        grabOffset_ = onHandle - handle->rect().center();
        return;
    }
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) UpdateDrag(eventData);
}

void Slider::Awake() {
    m_value = Clamped(m_value);
    UpdateVisuals();
}

void Slider::OnEnable() { UpdateVisuals(); }
