#pragma once
#include "platform/ui/PointerEventData.h"

// Told when the pointer goes down on this object (or a child that has no handler of its own).
// Implemented by a Behaviour next to the UI element; only active, enabled ones are told.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
