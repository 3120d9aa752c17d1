#pragma once
#include <vector>

#include "platform/ui/IDragHandler.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UnityEvent.h"


// A value between minValue and maxValue, shown by a fill rect (its anchors, or the fill
// amount of a Filled image) and a handle, set by pressing or dragging along it. Dragging
// starts at once, without the event system's threshold. A change runs the calls bound in
// content (`m_onValueChanged`), then the C++ listeners with the new value.
class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    static void Reflect(ClassBuilder& r);

    UnityEvent<float> onValueChanged;

    float minValue() const { return m_minValue; }
    void SetMinValue(float value);
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool value);
    Direction direction() const { return m_direction; }
    void SetDirection(Direction value);
    // Clamped to min..max and rounded when wholeNumbers.
    float value() const { return m_value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // 0..1 between min and max (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    RectTransform* fillRect() const { return m_fillRect.get(); }
    void SetFillRect(RectTransform* value);
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void SetHandleRect(RectTransform* value);

    const std::vector<PersistentCall>& persistentCalls() const { return m_onValueChanged; }
    void AddPersistentCall(Object* target, const std::string& methodName);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void Awake() override;
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float Clamped(float value) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    int axis() const { return m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }
    // The rect the pointer is measured in: the parent of the handle or of the fill, else its own.
    RectTransform* DragArea() const;

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    float m_value = 0.0f;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    std::vector<PersistentCall> m_onValueChanged;
    Vector2 grabOffset_;  // pointer minus handle centre, when the press hit the handle
};

const EnumNameTable& ReflectEnum(Slider::Direction);
