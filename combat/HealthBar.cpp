/*
 * Keeps a slider bar above a target. Init stores the target and hides the slider; from then on
 * Update moves and turns the bar each frame and shows the slider only near the crowd. Without a
 * target Update does nothing.
 */
#include "combat/HealthBar.h"

#include "level/LevelController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"

namespace {
constexpr float kNearCrowd = 3.0f;
}  // namespace

void HealthBar::Reflect(ClassBuilder& r) {
    r.Field("m_slider", &HealthBar::m_slider);
    r.Field("m_target", &HealthBar::m_target);
    r.Field("m_Yoffset", &HealthBar::m_Yoffset);
}

void HealthBar::Init(GameObject* target, float health, float curHealth, float yOffset) {
    m_target = Ref<GameObject>(target);
    UpdateSlider(health, curHealth);
    if (m_slider) m_slider->gameObject()->SetActive(false);
    m_Yoffset = yOffset;
}

void HealthBar::UpdateSlider(float health, float curHealth) {
    if (!m_slider) return;
    m_slider->SetMaxValue(health);
    m_slider->SetValue(curHealth);
}

void HealthBar::Turn() {
    GameObject* leader = LevelController::GetFirstFollower();
    const Camera* cam = Camera::main();
    if (!leader || !cam) return;
    // The direction runs from the camera to the leader, not to the bar, so bars turned in the same
    // frame stand parallel.
    transform()->SetRotation(Quaternion::LookRotation(leader->transform()->position() - cam->transform()->position()));
}

void HealthBar::Update() {
    if (!m_target) return;
    transform()->SetPosition(m_target->transform()->position() + Vector3::up * m_Yoffset);
    Turn();
    if (!m_slider) return;
    GameObject* sliderObject = m_slider->gameObject();
    // The distance is measured from the raised bar, so its height is added to the limit: an offset
    // of 2.5 shows it below 5.5.
    const bool near = LevelController::DistanceToNearestFollower(gameObject()) < m_Yoffset + kNearCrowd;
    if (near && !sliderObject->activeSelf()) {
        sliderObject->SetActive(true);
        Turn();
    } else if (!near && sliderObject->activeSelf()) {
        sliderObject->SetActive(false);
    }
}
