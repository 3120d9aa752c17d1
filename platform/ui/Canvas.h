#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/ui/Rect.h"

// Overlay: drawn over the 3D view. Camera: the same flat drawing, meant to sit in front of the
// camera (3D objects placed under it are the renderer's). World: a rect in the 3D world,
// drawn through the camera's projection (UiSystem::SetWorldToScreen).
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
const EnumNameTable& ReflectEnum(RenderMode);

// The root of a drawn UI tree. A screen-space root canvas fills the screen: the UI drives its
// Transform (centre of the screen, scaled by the CanvasScaler beside it), so the world x and y
// of every element below are screen pixels. A canvas inside another canvas is only a group
// of its parent's tree; disabling it hides its subtree.
class Canvas : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode value) { m_renderMode = value; }
    // Root canvases draw in this order (lowest first), equal orders in the order they were enabled.
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int value) { m_sortingOrder = value; }
    float planeDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float value) { m_planeDistance = value; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit: the CanvasScaler's on a screen-space root canvas, else 1.
    float scaleFactor() const;

    // A screen-space root canvas: its rect and Transform come from the screen.
    bool drivesRect() const;
    // Its rect then: the screen in canvas units, pivot in the middle.
    Rect DrivenRect() const;
    // Places the Transform of a screen-space root canvas for the present screen.
    void DriveTransform();

    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    float m_planeDistance = 100.0f;
};
