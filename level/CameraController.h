#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Camera;
class EffectProc;

// The game's camera. It sits in the persistent scene so that the checkpoint outlives the
// level clone a continue destroys. The level controller places it, then feeds it a rail
// point every frame; it glides there after all updates and never turns while gliding.
class CameraController : public Behaviour {
public:
    CameraController();
    ~CameraController() override;
    static void Reflect(ClassBuilder& r);
    static CameraController* Instance() { return instance.get(); }

    void Start() override;
    void LateUpdate() override;

    // At once, gliding off and the camera's running effects dropped.
    void SetCamPos(const Vector3& targetPos, const Quaternion& rotation);
    // Glide towards targetPos from now on.
    void MoveCamPos(const Vector3& targetPos);
    Vector3 GetCamPos() const;
    Quaternion GetCamRotation() const;
    void SaveCamPos();
    // Back to the checkpoint at once, at rest there: gliding stays as it was, the target
    // is the checkpoint until the next MoveCamPos.
    void RestoreCamPos();
    void SetCamPerspective();
    void SetCamOrtographic();
    void SetCamColor(const Color& color);

    Ref<Camera> m_camera;
    Vector3 m_targetPos;
    bool m_smoothMove = false;
    Vector3 m_checkpointPos;
    Quaternion m_checkpointRot;
    Ref<EffectProc> proc;

private:
    static inline Ref<CameraController> instance;
};
