/*
 * Shows health by scaling a bar object's width. Create places a copy of the shared prefab and runs
 * Init, which records the full width and the target; Update then follows the target, turns the bar
 * and decides whether it is visible. Characters' bars go by distance to the crowd, objects' bars
 * by a timer that UpdateSlider restarts.
 */
#include "combat/HealthBarImg.h"

#include "crowd/Follower.h"
#include "game/AssetCointainer.h"
#include "level/CameraController.h"
#include "level/LevelController.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

namespace {
constexpr float kShowSeconds = 10.0f;
constexpr float kNearCrowd = 3.0f;  // a character's bar shows this much above its height
}  // namespace

void HealthBarImg::Reflect(ClassBuilder& r) {
    r.Field("m_slider", &HealthBarImg::m_slider);
    r.Field("m_sprite", &HealthBarImg::m_sprite);
    r.Field("m_sliderBack", &HealthBarImg::m_sliderBack);
    r.Field("m_colorEmeny", &HealthBarImg::m_colorEmeny);
    r.Field("m_colorFriendly", &HealthBarImg::m_colorFriendly);
    r.Field("m_colorObject", &HealthBarImg::m_colorObject);
    r.Method("DisableObject", &HealthBarImg::DisableObject);
}

// Returns null without the asset container, the bar prefab or a target, so callers must test the
// result.
HealthBarImg* HealthBarImg::Create(GameObject* target, float yOffset, bool isEnemy, bool isObject, Transform* parent) {
    const AssetCointainer* assets = AssetCointainer::Instance();
    if (!assets || !assets->m_healthBar || !target) return nullptr;
    const Vector3 pos = target->transform()->position() + Vector3::up * yOffset;
    const Camera* cam = Camera::main();
    const Vector3 camPos = cam ? cam->transform()->position() : Vector3::zero;
    GameObject* leader = LevelController::GetFirstFollower();
    const Vector3 look = (leader ? leader->transform()->position() : pos) - camPos;
    HealthBarImg* bar = Object::Instantiate(assets->m_healthBar.get(), pos, Quaternion::LookRotation(look), parent);
    if (bar) bar->Init(target, 1.0f, yOffset, isEnemy, isObject);
    return bar;
}

void HealthBarImg::Init(GameObject* target, float healthFactor, float yOffset, bool isEnemy, bool isObject) {
    // Must be read before UpdateSlider shrinks the bar, because every later width is worked out
    // from it.
    if (m_slider) m_startScale = m_slider->transform()->localScale();
    m_Yoffset = yOffset;
    m_target = Ref<GameObject>(target);
    m_targetMember = Ref<Follower>(target ? target->GetComponent<Follower>() : nullptr);
    Show(false);
    if (m_sprite) m_sprite->SetColor(isObject ? m_colorObject : isEnemy ? m_colorEmeny : m_colorFriendly);
    m_isObject = isObject;
    UpdateSlider(healthFactor);
    // An object's bar hides again at once and waits for the first hit.
    m_showTimer = 0.0f;
}

void HealthBarImg::Show(bool visible) {
    if (m_slider && m_slider->activeSelf() != visible) m_slider->SetActive(visible);
    if (m_sliderBack && m_sliderBack->activeSelf() != visible) m_sliderBack->SetActive(visible);
}

void HealthBarImg::UpdateSlider(float factor) {
    Show(true);
    factor = Mathf::Clamp01(factor);
    if (m_slider) {
        const Vector3 s = m_slider->transform()->localScale();
        // Scales from the starting width, not the current one, so repeated updates do not
        // compound: a start width of 2 at factor 0.25 gives 0.5 each time.
        m_slider->transform()->SetLocalScale(Vector3(factor * m_startScale.x, s.y, s.z));
    }
    // Only bars of objects use the timer and m_isShow; a character's bar is judged by distance on
    // the next Update.
    m_showTimer = kShowSeconds;
    m_isShow = true;
}

void HealthBarImg::DisableObject() { gameObject()->SetActive(false); }

Quaternion HealthBarImg::GetRot() const {
    const CameraController* cam = CameraController::Instance();
    const Vector3 camPos = cam ? cam->GetCamPos() : Vector3::zero;
    // Looks along the line from the camera to the bar itself, so each bar faces the camera from
    // its own place.
    return Quaternion::LookRotation(transform()->position() - camPos);
}

void HealthBarImg::SetRot() {
    // Without a crowd leader the bar keeps its last rotation.
    if (LevelController::GetFirstFollower()) transform()->SetRotation(GetRot());
}

void HealthBarImg::Update() {
    if (!m_target) return;
    transform()->SetPosition(m_target->transform()->position() + Vector3::up * m_Yoffset);
    SetRot();
    CheckDistanceToFollower();
}

void HealthBarImg::CheckDistanceToFollower() {
    // An object's bar stays up for 10 seconds after the latest UpdateSlider call, then is hidden
    // on the Update after the timer drops below zero.
    if (m_isObject) {
        if (!m_isShow) {
            Show(false);
            return;
        }
        m_showTimer -= Time::deltaTime();
        if (m_showTimer < 0.0f) m_isShow = false;  // this frame still shows it
    } else if (!(m_targetMember && m_targetMember->m_isInCrowd) &&
               LevelController::DistanceToNearestFollower(gameObject()) >= m_Yoffset + kNearCrowd) {
        // (A crowd member's own bar is m_Yoffset above a crowd member: near by definition.)
        Show(false);
        return;
    }
    // Reached only when the bar should be visible.
    if (!IsShown()) {
        Show(true);
        SetRot();
    }
}
