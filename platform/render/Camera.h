#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/render/Matrix4x4.h"

enum class CameraClearFlags { SolidColor, Depth, Nothing };
inline const EnumNameTable& ReflectEnum(CameraClearFlags) {
    static const EnumNameTable names{{"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}};
    return names;
}

// A view of the scene: perspective (vertical field of view in degrees) or orthographic (half
// the view's height in world units), clip planes, the colour behind everything, and which
// layers it draws. Cameras draw in order of depth, lowest first, each over the whole screen.
class Camera final : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();

    float fieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    bool orthographic() const { return m_orthographic; }
    void SetOrthographic(bool value) { m_orthographic = value; }
    float orthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float value) { m_orthographicSize = value; }
    float nearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float value) { m_nearClipPlane = value; }
    float farClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float value) { m_farClipPlane = value; }
    Color backgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const Color& value) { m_backgroundColor = value; }
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags value) { m_clearFlags = value; }
    float depth() const { return m_depth; }
    void SetDepth(float value) { m_depth = value; }
    int cullingMask() const { return m_cullingMask; }
    void SetCullingMask(int value) { m_cullingMask = value; }

    // The size of the screen it draws to (the window, or the headless screen).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // Screen pixels from the bottom-left; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The point at screen position (x, y) and z in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // 0..1 across the view from the bottom-left; z as above.
    Vector3 WorldToViewportPoint(const Vector3& world) const;

    int registryIndex = -1;

private:
    float m_fieldOfView = 60.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    Color m_backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    float m_depth = 0.0f;
    int m_cullingMask = -1;
};
