#pragma once
#include "platform/ui/PointerEventData.h"

// Told on every pointer move of a drag that started on this object.
// Implemented by a Behaviour next to the UI element; only active, enabled ones are told.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
