#pragma once
#include "platform/ui/PointerEventData.h"

// Told once when a press on this object moves past the event system's drag threshold.
// Implemented by a Behaviour next to the UI element; only active, enabled ones are told.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
