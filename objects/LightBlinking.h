#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"

class ContentCheck;
class EffectProc;
class Material;

// A lamp that flickers: on some lamps (m_blinlinkChance of them) the tint of the lamp's own
// material fades between its lit colour and m_lightOffColor, holding each for a random time;
// the other lamps stay lit. Needs a renderer on its own object.
class LightBlinking : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const LightBlinking& lamp, ContentCheck& check);

    void Start() override;
    void EnableLight();   // fade to lit, then DisableLight after a while
    void DisableLight();  // fade to dark, then EnableLight after a while

    Ref<GameObject> m_light;  // editor: shown at the start
    Ref<Material> m_lightMat;  // the lamp renderer's own material
    Color m_lightOffColor = Color::black;  // editor
    Color m_lightOnColor = Color::white;   // the material's "_TintColor" at the start
    float m_lightChangeTime = 0.3f;
    float m_blinlinkChance = 0.5f;
    float m_enableTimeMin = 1.0f;
    float m_enableTimeMax = 5.0f;
    float m_disableTimeMin = 0.1f;
    float m_disableTimeMax = 1.0f;
    Ref<EffectProc> proc;
};
