#pragma once
#include "platform/ui/PointerEventData.h"

// Told when the pointer of a drag that started on this object comes up.
// Implemented by a Behaviour next to the UI element; only active, enabled ones are told.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
