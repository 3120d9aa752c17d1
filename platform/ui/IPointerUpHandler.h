#pragma once
#include "platform/ui/PointerEventData.h"

// Told when the pointer that went down on this object comes up, wherever it is then.
// Implemented by a Behaviour next to the UI element; only active, enabled ones are told.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
