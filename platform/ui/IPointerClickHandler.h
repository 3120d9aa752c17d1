#pragma once
#include "platform/ui/PointerEventData.h"

// Told when the pointer goes down and comes up on this same object.
// Implemented by a Behaviour next to the UI element; only active, enabled ones are told.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
