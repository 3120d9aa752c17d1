#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class Material;
class Renderer;

// Gives an object the day or night look of the level being played: its own day or night
// material, the registry's shared vehicle material, and the day or night shader on every
// model under it (other material settings stay).
class DayNightMatSwitch : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Start() override;
    // Enabled again (a waiting person shown, who takes back its own material on enable): the
    // look is applied again.
    void OnEnable() override;
    // The vehicle material and the shaders for the current level; a person joining the crowd
    // calls it again after taking the joined material.
    void ChangeShader();

    Ref<Renderer> m_renderer;          // editor: whose material is replaced
    bool m_useLocalMat = false;        // editor: take m_dayMat or m_nightMat
    Ref<Material> m_dayMat;            // editor
    Ref<Material> m_nightMat;          // editor
    bool m_useCarMat = false;          // editor: the registry's day or night vehicle material
    bool m_useDayNightShader = false;  // editor: switch the shader of every model under the object

private:
    bool m_started = false;
};
