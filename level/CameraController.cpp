#include "level/CameraController.h"

#include "effects/EffectProc.h"
#include "platform/core/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"

CameraController::CameraController() { instance = Ref<CameraController>(this); }

CameraController::~CameraController() {
    if (instance.get() == this) instance = nullptr;
}

// No editor values: the camera's own settings live on its Camera.
void CameraController::Reflect(ClassBuilder&) {}

void CameraController::Start() {
    m_camera = Ref<Camera>(GetComponent<Camera>());
    proc = Ref<EffectProc>(EffectProc::GetProc(gameObject()));
}

void CameraController::LateUpdate() {
    // The level controller sets the target in its Update, so this frame's target is used.
    if (m_smoothMove) transform()->SetPosition(Vector3::Lerp(transform()->position(), m_targetPos, 3.0f * Time::deltaTime()));
}

void CameraController::SetCamPos(const Vector3& targetPos, const Quaternion& rotation) {
    m_smoothMove = false;
    if (proc) proc->ClearEffects();
    transform()->SetPositionAndRotation(targetPos, rotation);
}

void CameraController::MoveCamPos(const Vector3& targetPos) {
    m_smoothMove = true;
    m_targetPos = targetPos;
}

Vector3 CameraController::GetCamPos() const { return transform()->position(); }

Quaternion CameraController::GetCamRotation() const { return transform()->rotation(); }

void CameraController::SaveCamPos() {
    m_checkpointPos = transform()->position();
    m_checkpointRot = transform()->rotation();
}

// The glide target goes too: the one held now belongs to the lost level, and gliding on
// toward it would pull the camera off the checkpoint before the new crowd sends its own.
void CameraController::RestoreCamPos() {
    transform()->SetPositionAndRotation(m_checkpointPos, m_checkpointRot);
    m_targetPos = m_checkpointPos;
}

void CameraController::SetCamPerspective() {
    if (m_camera) m_camera->SetOrthographic(false);
}

void CameraController::SetCamOrtographic() {
    if (m_camera) m_camera->SetOrthographic(true);
}

void CameraController::SetCamColor(const Color& color) {
    if (m_camera) m_camera->SetBackgroundColor(color);
}
