#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

class Follower;
class SpriteRenderer;

// The bar that floats over a fighter or a destructible object: a coloured fill that
// shrinks with the health left, turned to the camera. A character's bar shows while a crowd
// member is near it; an object's bar shows for 10 s after each hit.
class HealthBarImg : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Update() override;

    // A clone of the registry's bar over `target` (yOffset up), facing from the camera to the
    // leader, under `parent`, prepared with a full bar; null without a bar template.
    static HealthBarImg* Create(GameObject* target, float yOffset, bool isEnemy, bool isObject, Transform* parent);

    void Init(GameObject* target, float healthFactor, float yOffset, bool isEnemy, bool isObject);
    // Fraction of health left, clamped to [0, 1]; shows the bar.
    void UpdateSlider(float factor);
    void DisableObject();
    void SetRot();
    Quaternion GetRot() const;
    void CheckDistanceToFollower();
    bool IsShown() const { return m_slider && m_slider->activeSelf(); }

    Ref<GameObject> m_slider;      // editor: the fill; its local x scale is the fraction
    Ref<SpriteRenderer> m_sprite;  // editor: the coloured part
    Ref<GameObject> m_sliderBack;  // editor
    Color m_colorEmeny;            // editor
    Color m_colorFriendly;         // editor
    Color m_colorObject;           // editor
    Ref<GameObject> m_target;
    float m_Yoffset = 0.0f;
    Vector3 m_startScale;
    bool m_isShow = false;
    float m_showTimer = 0.0f;
    bool m_isObject = false;

private:
    void Show(bool visible);
    Ref<Follower> m_targetMember;  // set when the bar hangs over a person of the crowd
};
